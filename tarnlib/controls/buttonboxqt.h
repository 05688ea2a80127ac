#pragma once

#include "buttonbox.h"

#include <QDialogButtonBox>
#include <QSize>
#include <QString>

#include <array>
#include <map>
#include <string>

namespace TarnLib {

// One standard button of the library, with the size its buttons had when their box was first
// activated.
struct StandardButtonEntry
{
    StandardButton button;
    std::wstring name;
    QSize size;
};

// The standard buttons the library knows, in the order it wraps and styles them. The sizes are
// shared by every button box of the process.
extern std::array<StandardButtonEntry, 8> button_names_;

// The translated text of a standard button; its name when the string tables lack it.
QString StandardButtonText(const StandardButtonEntry &entry);

// The button box's widget. It styles its buttons: a push button inside hands its style sheet
// here, and the box rewrites it for that button's text and sizes it from the size the button
// had when the box's window was first activated.
class ButtonBoxQt : public QDialogButtonBox
{
    Q_OBJECT

public:
    explicit ButtonBoxQt(QWidget *parent = nullptr);

    void SetStyleSheet(const QString &text, const QString &sheet);
    void ApplyStyle();
    bool IsStyleApplied() const { return m_applied; }

protected:
    bool event(QEvent *e) override;

private:
    QString sheetForButton(QString sheet, const QPushButton &button, const QSize &size) const;

    std::map<TarnLib::StandardButton, QString> m_sheets;
    bool m_applied = false;
};

} // namespace TarnLib
