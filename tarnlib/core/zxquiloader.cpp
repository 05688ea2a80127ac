/*
 * Builds a form's widgets through the library instead of plain Qt classes. createWidget returns
 * the dialog's own widget for the QDialog element. For every other class it returns a control made
 * by the factory, named and filed with the dialog. WithoutPlugins constructs the loader while the
 * application's library paths are empty. GetControlEnumProp reads a form's XML on its own to find
 * one property's enumeration.
 */
#include "zxquiloader.h"

#include "baseguiobject.h"
#include "baseimpl.h"
#include "dialogimplqt.h"
#include "tarnlibobjectfactory.h"

#include <QCoreApplication>
#include <QStringList>
#include <QWidget>
#include <QXmlStreamReader>

namespace TarnLib {

std::unique_ptr<ZxQUiLoader> ZxQUiLoader::WithoutPlugins(Dialog::impl *dialog)
{
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths(QStringList());
    auto loader = std::make_unique<ZxQUiLoader>(dialog);
    // The paths are restored right after construction, so the rest of the application still sees
    // them.
    QCoreApplication::setLibraryPaths(libraryPaths);
    return loader;
}

ZxQUiLoader::ZxQUiLoader(Dialog::impl *dialog)
    : m_dialog(dialog)
{ }

QWidget *ZxQUiLoader::createWidget(const QString &className, QWidget *parent, const QString &name)
{
    if (className == QLatin1String("QDialog")) {
        QWidget *dialog = m_dialog->GetPtr();
        // Only the form's top element can be the dialog itself.
        if (!dialog || dialog == parent || (parent && dialog->isAncestorOf(parent)))
            return nullptr;
        dialog->setParent(parent);
        return dialog;
    }
    const std::shared_ptr<BaseGUIObject> control = TarnLibObjectFactory::Instance()->Create(className.toStdString());
    // An unknown class name or a failed Create gives null, and nothing is filed with the dialog.
    if (!control || !control->Create(parent))
        return nullptr;
    control->SetName(name.toStdWString());
    m_dialog->AddControl(name.toStdWString(), control);
    QWidget *widget = control->GetBaseImpl()->GetPtr();
    widget->setParent(parent);
    widget->setObjectName(name);
    return widget;
}

QString GetControlEnumProp(QByteArray form, QString widgetName, QString propertyName)
{
    QXmlStreamReader xml(form);
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("widget"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (!attributes.hasAttribute(QLatin1String("class")) || attributes.value(QLatin1String("name")) != widgetName)
            continue;
        // Only the widget's direct children are searched. When none matches, the outer loop goes
        // on past the widget, so a later element with the same name is searched too.
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("property")
                || xml.attributes().value(QLatin1String("name")) != propertyName) {
                xml.skipCurrentElement();
                continue;
            }
            // A property with no child element is left at its end tag, and the search goes on with
            // its next sibling.
            if (!xml.readNextStartElement())
                continue;
            if (xml.name() == QLatin1String("enum"))
                return xml.readElementText();
            // Another kind of value: leave it and the rest of the property.
            xml.skipCurrentElement();
            xml.skipCurrentElement();
        }
    }
    // The result is also empty when the XML holds an error.
    return QString();
}

} // namespace TarnLib
