/*
 * Implements the combo box widget that forwards user actions to its owning ComboBox control:
 * pastes into the edit field, Up/Down selections of selectable entries, and entry fonts when the
 * current entry changes. Every forward checks m_control when it runs, so DetachControl silences
 * all of them while the signals keep firing. The context menu's Paste entry and the paste key
 * share MyPaste, with m_pasteHandled telling it whether the text is already inserted. paintEvent
 * chooses between normal combo painting and the edit-list look.
 */
#include "comboboxqt.h"

#include "combobox.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include <memory>

namespace TarnLib {

namespace {

bool givesAnything(const FontData &font)
{
    // A font counts as given when any field differs from its unset marker: a non-empty face name,
    // or a point size, bold, italic or underline other than -1.
    return !font.faceName.empty() || font.pointSize != -1.0 || font.bold != -1 || font.italic != -1
        || font.underline != -1;
}

} // namespace

ComboBoxQt::ComboBoxQt(ComboBox &control)
    : m_control(&control)
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    // With NoInsert, pressing Enter in the editable field does not add the typed text as a new
    // entry.
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QWidget::customContextMenuRequested, this, &ComboBoxQt::ShowContextMenu);
    connect(this, &ComboBoxQt::onPaste, this, [this](const std::wstring &text) {
        if (m_control)
            m_control->TextPasted(text);
    });
    connect(this, &ComboBoxQt::onCurrentIndexSelected, this, [this](int id) {
        if (m_control)
            m_control->IndexSelectedByKey(id);
    });
    // This runs on every current-index change, programmatic ones included.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ComboBoxQt::applyEntryFont);
}

ComboBoxQt::~ComboBoxQt() = default;

// An entry with a font of its own lends it to the whole box; other entries keep the box's font.
void ComboBoxQt::applyEntryFont(int index)
{
    if (!m_control)
        return;
    const FontData font = m_control->GetItemFont(index);
    // An entry with every field unset leaves the box's font as it is, so a font lent by an earlier
    // entry stays.
    if (givesAnything(font))
        m_control->SetFont(font);
}

void ComboBoxQt::ShowContextMenu(const QPoint &pos)
{
    QLineEdit *edit = lineEdit();
    // A box that is not editable shows no context menu.
    if (!isEditable() || !edit)
        return;
    // The unique_ptr deletes the menu once exec returns.
    const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    // The Paste entry is found by its translated QLineEdit label; startsWith lets text after the
    // label, such as a shortcut, still match.
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (!action->text().startsWith(pasteText, Qt::CaseSensitive))
            continue;
        // Every connection of triggered is dropped, so the line edit's own paste does not run as
        // well; MyPaste pastes instead.
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, &ComboBoxQt::MyPaste);
        break;
    }
    menu->exec(mapToGlobal(pos));
}

void ComboBoxQt::MyPaste()
{
    QLineEdit *edit = lineEdit();
    if (!isEditable() || !edit)
        return;
    // From the key handler, the base key handling has already inserted the text, so pasting again
    // would double it. The flag is reset so that the next menu paste works.
    if (!m_pasteHandled)
        edit->paste();
    m_pasteHandled = false;
    // The whole edit text is reported, not only the pasted part.
    emit onPaste(edit->text().toStdWString());
}

void ComboBoxQt::keyPressEvent(QKeyEvent *e)
{
    // Base handling runs first, so the key has already moved the current index or pasted before
    // the checks below.
    QComboBox::keyPressEvent(e);
    if (e->matches(QKeySequence::Paste)) {
        m_pasteHandled = true;
        MyPaste();
        e->accept();
        return;
    }
    if (e->key() != Qt::Key_Up && e->key() != Qt::Key_Down)
        return;
    // After a move, the entry landed on must be valid and selectable to be reported; otherwise the
    // event is ignored and goes on to the parent.
    const QModelIndex current = model()->index(currentIndex(), modelColumn(), rootModelIndex());
    if (current.isValid() && (model()->flags(current) & Qt::ItemIsSelectable))
        emit onCurrentIndexSelected(currentIndex());
    else
        e->ignore();
}

void ComboBoxQt::paintEvent(QPaintEvent *e)
{
    if (!m_editListLook) {
        QComboBox::paintEvent(e);
        return;
    }
    paintEditList();
}

// The box drawn as a line edit over the combo frame; without a current entry the label is greyed.
void ComboBoxQt::paintEditList()
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Text));

    QStyleOptionComboBox comboOption;
    initStyleOption(&comboOption);
    style()->drawComplexControl(QStyle::CC_ComboBox, &comboOption, &painter, this);

    // The temporary QLineEdit only supplies style state and the frame-width metric; it is never
    // shown.
    QLineEdit lineEdit;
    QStyleOptionFrame frameOption;
    frameOption.initFrom(&lineEdit);
    // The frame is inset from x 3 to width − 5, e.g. 3..95 for a width of 100.
    frameOption.rect = QRect(QPoint(3, 0), QPoint(width() - 5, height() - 1));
    frameOption.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frameOption, &lineEdit);
    frameOption.midLineWidth = 0;
    frameOption.features = QStyleOptionFrame::Rounded;
    frameOption.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frameOption, &painter, this);

    // With no current entry (index -1), the label is drawn with ButtonText lightened by
    // lighter(150).
    if (currentIndex() < 0) {
        const QColor lighter = comboOption.palette.color(QPalette::ButtonText).lighter(150);
        comboOption.palette.setBrush(QPalette::All, QPalette::ButtonText, QBrush(lighter));
    }
    style()->drawControl(QStyle::CE_ComboBoxLabel, &comboOption, &painter, this);
}

void ComboBoxQt::showPopup()
{
    QComboBox::showPopup();
    // The flag is set after the base call and read through IsListShown.
    m_listShown = true;
}

void ComboBoxQt::hidePopup()
{
    QComboBox::hidePopup();
    m_listShown = false;
}

} // namespace TarnLib
