#pragma once

// Test helpers for form-built dialogs: Designer forms written as the enciphered containers
// the library reads, and the control registry filled as the library's configuration fills it.

#include "languagefiles.h"
#include "tarnlibconfig.h"
#include "tarnlibobjectfactory.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace formfiles {

// The control registry as programs find it: the configuration, made by the first of the
// library's free functions to run, registers the controls.
inline TarnLib::TarnLibObjectFactory &RegisteredControls()
{
    TarnLib::GetWorkingDirPath();
    return *TarnLib::TarnLibObjectFactory::Instance();
}

// A Designer form whose top element is a dialog named "Dlg" with a vertical layout holding the
// given items (each "<item>...</item>" or any other XML the layout accepts).
inline std::string DialogForm(const std::string &items, const std::string &topClass = "QDialog")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<ui version=\"4.0\">\n"
           " <class>Dlg</class>\n"
           " <widget class=\""
        + topClass
        + "\" name=\"Dlg\">\n"
          "  <property name=\"geometry\"><rect><x>0</x><y>0</y><width>320</width><height>240</height></rect>"
          "</property>\n"
          "  <property name=\"windowTitle\"><string>Form title</string></property>\n"
          "  <layout class=\"QVBoxLayout\" name=\"mainLayout\">\n"
        + items
        + "  </layout>\n"
          " </widget>\n"
          " <resources/>\n"
          " <connections/>\n"
          "</ui>\n";
}

// One layout item holding a widget element with the given properties and children.
inline std::string Item(const std::string &widgetClass, const std::string &name, const std::string &inner = "")
{
    return "   <item><widget class=\"" + widgetClass + "\" name=\"" + name + "\">" + inner + "</widget></item>\n";
}

inline std::string TextProperty(const std::string &text)
{
    return "<property name=\"text\"><string>" + text + "</string></property>";
}

// Writes forms as containers into a folder of their own.
class FormFolder
{
public:
    FormFolder()
    {
        EXPECT_TRUE(m_dir.isValid());
        RegisteredControls();
    }

    std::wstring Write(const std::string &name, const std::string &xml) const
    {
        const std::wstring path = Path(name);
        languagefiles::WriteBytes(path, languagefiles::Encipher(xml));
        return path;
    }

    std::wstring Path(const std::string &name) const
    {
        return m_dir.path().toStdWString() + L"/" + QString::fromStdString(name).toStdWString();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace formfiles
