/*
 * Holds the process-wide table of standard buttons and styles the buttons of a library button box.
 * Push buttons hand in sheets keyed by their translated text; the box keeps one sheet per standard
 * button and applies them all when its window is first activated, recording each button's size at
 * that moment, and applies them straight away on any later call.
 */
#include "buttonboxqt.h"

#include "trstring.h"

#include <QEvent>
#include <QPushButton>

namespace TarnLib {

std::array<StandardButtonEntry, 8> button_names_ = {{
    {StandardButton::Reset, L"Reset", QSize(0, 0)},
    {StandardButton::Yes, L"Yes", QSize(0, 0)},
    {StandardButton::OK, L"OK", QSize(0, 0)},
    {StandardButton::Retry, L"Retry", QSize(0, 0)},
    {StandardButton::Ignore, L"Ignore", QSize(0, 0)},
    {StandardButton::No, L"No", QSize(0, 0)},
    {StandardButton::Abort, L"Abort", QSize(0, 0)},
    {StandardButton::Cancel, L"Cancel", QSize(0, 0)},
}};

QString StandardButtonText(const StandardButtonEntry &entry)
{
    // Looks up the key TarnLib::BBox followed by the name, such as TarnLib::BBoxOK, with the plain
    // name as the fallback text.
    const std::wstring text = TrString(std::wstring(), L"TarnLib::BBox" + entry.name, entry.name);
    return QString::fromStdWString(text);
}

ButtonBoxQt::ButtonBoxQt(QWidget *parent)
    : QDialogButtonBox(parent)
{ }

void ButtonBoxQt::SetStyleSheet(const QString &text, const QString &sheet)
{
    if (!text.isEmpty() && !sheet.isEmpty()) {
        for (const StandardButtonEntry &entry : button_names_) {
            if (StandardButtonText(entry) == text)
                m_sheets[entry.button] = sheet;
        }
    }
    // Before the first activation a sheet is only stored; afterwards every stored sheet is applied
    // again.
    if (m_applied)
        ApplyStyle();
}

void ButtonBoxQt::ApplyStyle()
{
    for (StandardButtonEntry &entry : button_names_) {
        QPushButton *shown = button(static_cast<QDialogButtonBox::StandardButton>(entry.button));
        if (!shown)
            continue;
        // Sizes are taken only on the first pass, so later passes size buttons from their unstyled
        // size, never from an already styled one.
        if (!m_applied)
            entry.size = shown->geometry().size();
        const auto sheet = m_sheets.find(entry.button);
        if (sheet != m_sheets.end())
            shown->setStyleSheet(sheetForButton(sheet->second, *shown, entry.size));
    }
}

QString ButtonBoxQt::sheetForButton(QString sheet, const QPushButton &button, const QSize &size) const
{
    const QString selector = QStringLiteral("QDialogButtonBox [text='") + button.text() + QStringLiteral("']");
    sheet.replace(QStringLiteral("QPushButton"), selector);
    const QString open = selector + QStringLiteral(" {");
    // For OK at 80 by 30 in a horizontal box this gives
    // min-width:66px;min-height:18px;margin-top:2px; placed at the start of the first rule opened
    // for that selector.
    QString sized = open + QStringLiteral("min-width:") + QString::number(size.width() - 14) + QStringLiteral("px;");
    if (orientation() == Qt::Horizontal)
        sized += QStringLiteral("min-height:") + QString::number(size.height() - 12)
            + QStringLiteral("px;margin-top:2px;");
    else
        sized += QStringLiteral("min-height:") + QString::number(size.height() - 14) + QStringLiteral("px;");
    const int at = sheet.indexOf(open);
    if (at >= 0)
        sheet.replace(at, open.size(), sized);
    return sheet.replace(QStringLiteral("\\u3A"), QStringLiteral(":"));
}

bool ButtonBoxQt::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && !m_applied) {
        // ApplyStyle runs before m_applied is set so that this first pass records the sizes.
        ApplyStyle();
        m_applied = true;
    }
    return QDialogButtonBox::event(e);
}

} // namespace TarnLib
