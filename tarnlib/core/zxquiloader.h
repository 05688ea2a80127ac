#pragma once

#include "dialog.h"

#include <QByteArray>
#include <QString>
#include <QUiLoader>

#include <memory>

namespace TarnLib {

// Builds a form's widgets as library controls: the top dialog element becomes the dialog's own
// widget, every other element a control made by the control factory and filed by object name.
class ZxQUiLoader : public QUiLoader
{
public:
    // A loader that has loaded no Designer plug-ins: they are code from outside the library,
    // which QUiLoader loads from the library paths as it is made.
    static std::unique_ptr<ZxQUiLoader> WithoutPlugins(Dialog::impl *dialog);

    explicit ZxQUiLoader(Dialog::impl *dialog);

    QWidget *createWidget(const QString &className, QWidget *parent = nullptr,
                          const QString &name = QString()) override;

private:
    Dialog::impl *m_dialog;
};

// The enumeration text of a property of the named widget element of a form; empty when the
// element or the property is missing or the property holds no enumeration.
QString GetControlEnumProp(QByteArray form, QString widgetName, QString propertyName);

} // namespace TarnLib
