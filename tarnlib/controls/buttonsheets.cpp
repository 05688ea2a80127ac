#include "buttonsheets.h"

namespace TarnLib {

namespace {

// Holds the four characters backslash, u, 3 and A, not a Unicode escape. It has to match the
// spelling used inside the sheets below.
const QString colonPlaceholder = QStringLiteral("\\u3A");

// The base rule comes first, then the caller's focus rule, then the disabled, hover and pressed
// rules. Among rules of equal specificity the later one wins, so the focus rule cannot override
// the disabled colours that follow it.
QString flatSheet(const QString &focusRule)
{
    return QStringLiteral("QPushButton{color: #000000; background-color: transparent; text-align:center; "
                          "border: 0px;}")
        + focusRule
        + QStringLiteral("QPushButton:disabled{color: #c3c3c3;background-color: transparent;"
                         "border-color: #d6d6d6;}"
                         "QPushButton:hover{background-color:transparent;border-color:#afafaf;}"
                         "QPushButton:pressed{background-color:transparent;border-color:#afafaf; }");
}

} // namespace

const QString &ButtonSheets::Plain()
{
    // Built on the first call and shared by every caller afterwards, since the function returns a
    // reference to this one object.
    static const QString sheet = QStringLiteral(
        "QPushButton{color: #000000;background-color: transparent; text-align:center; border: 0px;}"
        "QPushButton:focus{ outline:0; border-width: 1px; border-style: dashed; border-color: black; "
        "background-color: transparent;}"
        "QPushButton:disabled{color: #c3c3c3;background-color: transparent;}"
        "QPushButton:hover{background-color:transparent;border:none; border-color:none;}"
        "QPushButton:pressed{background-color:transparent;border:none; border-color:transparent; }");
    return sheet;
}

const QString &ButtonSheets::PlusPrefix()
{
    static const QString sheet = QStringLiteral(
        "QPushButton{color: #000000; background-color: transparent; border: 0px; }"
        "QPushButton:focus{outline: none;}"
        "QPushButton:disabled{color: #c3c3c3;background-color: transparent;border-color: #d6d6d6;}"
        "QPushButton:hover{background-color:transparent;border:none; border-color:transparent;}"
        "QPushButton:pressed{background-color:transparent;border:none; border-color:transparent; }");
    return sheet;
}

const QString &ButtonSheets::Rounded()
{
    static const QString sheet = QStringLiteral(
        "QPushButton{color: #000000;background-color: #e5e5e5;border:1px solid; border-radius: 0px;"
        "border-color: #afafaf;}"
        "QPushButton:focus{outline: none; background-color:#e5e5e5;border-color: #afafaf;}"
        "QPushButton:disabled{color: #c3c3c3;background-color: #ececec;border-color: #d6d6d6;}"
        "QPushButton:hover{background-color:#e5e5e5;border-color:#afafaf;}"
        "QPushButton:pressed{background-color:#e5e5e5; }");
    return sheet;
}

const QString &ButtonSheets::Flat()
{
    static const QString sheet = flatSheet(QStringLiteral("QPushButton:focus{outline: none;}"));
    return sheet;
}

const QString &ButtonSheets::Link()
{
    // Differs from Flat only in its focus rule, which adds a zero-width dotted border. ButtonQt
    // sets that border-width to 1px when focus does not come from the mouse.
    static const QString sheet
        = flatSheet(QStringLiteral("QPushButton:focus{outline: none; border-width: 0px; border-style: dotted;}"));
    return sheet;
}

const QString &ButtonSheets::DefaultTall()
{
    static const QString sheet = QStringLiteral(
        "QPushButton{color: #000000;"
        "background-color:qlineargradient(x1\\u3A0, y1\\u3A0, x2\\u3A0, y2\\u3A1, stop\\u3A0 #e5e5e5, "
        "stop\\u3A1 #f7f7f7);"
        "border-width: 1px;border-style: solid;border-color:#afafaf;}"
        "QPushButton:hover{"
        "background-color:qlineargradient(x1\\u3A0, y1\\u3A0, x2\\u3A0, y2\\u3A1, stop\\u3A0 #e5e5e5, "
        "stop\\u3A1 #f7f7f7);"
        "border-color:#afafaf;}"
        "QPushButton:focus{color: #000000;background-color:#e5e5e5;border-color: #afafaf;}"
        "QPushButton:disabled{color: #c3c3c3;background-color: #ececec;border-color: #d6d6d6;}"
        "QPushButton:pressed{background-color:#bfbfbf; }");
    return sheet;
}

const QString &ButtonSheets::DefaultLow()
{
    // Unlike the tall look, this one has a fixed 5px radius and a white face. It uses a gradient
    // only when pressed.
    static const QString sheet = QStringLiteral(
        "QPushButton{color: #000000;background-color:#ffffff;border-width: 1px;border-style: solid;"
        "border-color:#c7c7c7;border-radius: 5px;}"
        "QPushButton:hover{background-color:#ffffff;border-color:#c7c7c7;}"
        "QPushButton:focus{color: #000000;background-color:#ffffff;border-color: #c7c7c7;}"
        "QPushButton:disabled{color: #7f7f7f;background-color: #f7f7f7;border-color: #e0e0e0;}"
        "QPushButton:pressed{background-color:qlineargradient(x1\\u3A0, y1\\u3A0, x2\\u3A0, y2\\u3A1, "
        "stop\\u3A0 #5ca5ff, stop\\u3A1 #0075ea);border-color:#2b90ff;}");
    return sheet;
}

const QString &ButtonSheets::TextLabel()
{
    // Selects QLabel rather than QPushButton, because it styles the text label of the
    // icon-above-text arrangement. Disabled text is painted with a gradient colour.
    static const QString sheet = QStringLiteral(
        "QLabel{background-color: transparent; text-align:center; border: 0px; color:#000000;}"
        "QLabel:disabled{color:qlineargradient(x1\\u3A0, y1\\u3A0, x2\\u3A0, y2\\u3A1, stop\\u3A0 #2b90ff, "
        "stop\\u3A1 #0075ea);}");
    return sheet;
}

QString ButtonSheets::WithColons(QString sheet)
{
    return sheet.replace(colonPlaceholder, QStringLiteral(":"));
}

} // namespace TarnLib
