/*
 * Implements the Qt side of the library's push button. Each look is a style sheet: UseTextAndIcon
 * picks a base sheet, and the colour, radius and focus setters edit one declaration at a time in
 * m_currentSheet, keeping any sheet the form gave the widget in front of it. SetStyleSheet is the
 * one place where sheets reach the widget, and inside a library button box it hands them to the
 * box instead. Icon-above-text styles replace the widget's own text and icon with a vertical
 * layout of two labels, which the text, picture and colour calls then update.
 */
#include "buttonimpl.h"

#include "buttonboxqt.h"
#include "buttonpictureloader.h"
#include "buttonsheets.h"
#include "contextmenu.h"
#include "stylesheetutil.h"
#include "tarnlibutils.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPalette>
#include <QPushButton>

#include <algorithm>

namespace TarnLib {

namespace {

// Passed as a focus or pressed colour, it means the colour of another state; see
// SetBackgroundColor.
constexpr RGBColor sameAsOtherState = 0xFFFFFFFFu;
// Corner radius for rounded buttons inside a button box when none was set.
constexpr int buttonBoxCornerRadius = 9;
// Room that a picture leaves around itself inside the button.
constexpr int pictureMargin = 13;

const QString plusPrefix = QStringLiteral("+ ");

QString argbName(RGBColor colour)
{
    // Names the colour with its alpha first: 0x80FF0000 gives #80ff0000.
    return QColor::fromRgba(colour).name(QColor::HexArgb);
}

QString pixels(int value)
{
    return QString::number(value) + QStringLiteral("px");
}

bool isIconAboveText(Button::ButtonStyle style)
{
    return style == Button::StyleIconAboveText || style == Button::StyleRoundedIconAboveText;
}

QDialogButtonBox *buttonBoxOf(const QWidget *widget)
{
    return qobject_cast<QDialogButtonBox *>(widget->parentWidget());
}

// The sheet with the declaration set, added together with its rule when the sheet lacks them.
QString withProperty(const QString &sheet, const QString &selector, const QString &property, const QString &value)
{
    // The sheet as a list of rules, each with a selector and a list of name and value
    // declarations.
    QJsonArray rules = StylesheetUtil::StyleSheetToJson(sheet);
    const auto holds = [&](const QJsonArray &list, const QString &key, const QString &name) {
        return std::any_of(list.begin(), list.end(),
                           [&](const QJsonValue &entry) { return entry.toObject().value(key).toString() == name; });
    };
    const QString selectorKey = QStringLiteral("selector");
    const QString propertiesKey = QStringLiteral("properties");
    // Adds an empty rule for the selector when none exists, then gives each rule with that
    // selector the declaration if it lacks it, so the declaration is present before UpdateValue is
    // given the value.
    if (!holds(rules, selectorKey, selector))
        rules.append(QJsonObject{{selectorKey, selector}, {propertiesKey, QJsonArray()}});
    for (int i = 0; i < rules.size(); ++i) {
        QJsonObject rule = rules.at(i).toObject();
        QJsonArray declarations = rule.value(propertiesKey).toArray();
        if (rule.value(selectorKey).toString() != selector || holds(declarations, QStringLiteral("name"), property))
            continue;
        declarations.append(QJsonObject{{QStringLiteral("name"), property}, {QStringLiteral("value"), value}});
        rule.insert(propertiesKey, declarations);
        rules.replace(i, rule);
    }
    return StylesheetUtil::JsonToStyleSheet(StylesheetUtil::UpdateValue(selector, property, value, rules));
}

} // namespace

Button::impl::impl(Button *owner, QPushButton *widget, bool ownsWidget)
    : m_owner(owner)
    , m_widget(widget)
    , m_ownsWidget(ownsWidget)
    , m_textColor(0, 0, 0)
    , m_disabledTextColor(195, 195, 195)
{
    if (!widget)
        return;
    // The widget is the connection's context, so the connection also ends when the widget is
    // deleted; the destructor disconnects it for a widget that outlives the implementation.
    m_clickConnection = QObject::connect(widget, &QAbstractButton::clicked, widget, [this] { onClicked(); });
    const QPalette &palette = widget->palette();
    // The stored text colours start from the widget's palette; without a widget they stay black
    // and light grey.
    m_textColor = palette.brush(palette.currentColorGroup(), QPalette::WindowText).color();
    m_disabledTextColor = palette.brush(QPalette::Disabled, QPalette::WindowText).color();
}

Button::impl::~impl()
{
    QObject::disconnect(m_clickConnection);
    // A widget that never got a Qt parent has no one else to delete it.
    if (m_ownsWidget && m_widget && !m_widget->parent())
        delete m_widget.data();
}

QWidget *Button::impl::GetPtr() const
{
    return m_widget;
}

QPushButton *Button::impl::button() const
{
    validWidget();
    return m_widget;
}

void Button::impl::onClicked()
{
    if (!m_owner)
        return;
    // The menu's action may destroy the button; this keeps the implementation alive meanwhile.
    const std::shared_ptr<BaseImpl> keepAlive = m_owner->GetBaseImpl();
    if (m_menu) {
        const std::shared_ptr<ContextMenu> menu = m_menu;
        const Rect area = m_owner->GetWindowRect();
        // The menu opens at the button's bottom-left corner, and Clicked is emitted only after
        // Show returns; m_owner is read again first because the button may be gone by then.
        menu->Show(area.left, area.bottom);
        if (!m_owner)
            return;
    }
    m_owner->Clicked();
}

void Button::impl::setWidgetText(const QString &text)
{
    // Marks the text change as the library's own while the widget's text is set.
    SetInternalChange(true);
    m_widget->setText(text);
    SetInternalChange(false);
}

void Button::impl::SetText(const std::wstring &text)
{
    QPushButton *w = button();
    const QString newText = QString::fromStdWString(text);
    // In an icon-above-text style with an icon or the label arrangement, the text goes into the
    // text label; a widget icon first either moves into the icon label as the normal picture or
    // causes the arrangement to be built.
    if (isIconAboveText(m_style) && (!w->icon().isNull() || hasArrangement())) {
        if (!w->icon().isNull()) {
            if (hasArrangement()) {
                m_iconLabel->setPixmap(m_normalPicture);
                w->setIcon(QIcon());
            } else {
                CreateButtonLayout();
            }
        }
        m_textLabel->setText(newText);
        return;
    }
    // A picture-only button shows no text: the text is dropped and only the plain sheet is applied
    // again.
    if (m_style == StylePictureOnly) {
        SetStyleSheet(ButtonSheets::Plain());
        return;
    }
    // With StylePlusPrefix, Add shows as + Add, and GetText drops the two prefix characters to
    // return Add.
    setWidgetText(m_style == StylePlusPrefix ? plusPrefix + newText : newText);
}

std::wstring Button::impl::GetText() const
{
    const QPushButton *w = button();
    // With the label arrangement the widget's own text is empty, so the label holds the text.
    if (hasArrangement())
        return m_textLabel->text().toStdWString();
    if (m_style == StylePlusPrefix)
        return w->text().mid(plusPrefix.size()).toStdWString();
    return w->text().toStdWString();
}

void Button::impl::UseTextAndIcon(ButtonStyle style)
{
    const ButtonStyle previous = m_style;
    m_style = style;
    // The style is recorded even when out of range, such as StyleNone, but then no sheet changes.
    if (style < StylePlain || style > StyleRoundedIconAboveText)
        return;
    // A look of the library's own replaces the form's.
    m_formSheet.clear();
    QPushButton *w = button();
    // The text moves into the label and the widget keeps neither text nor icon, so only the labels
    // paint them.
    if (isIconAboveText(style)) {
        if (!hasArrangement())
            CreateButtonLayout();
        m_iconLabel->setPixmap(m_normalPicture);
        // Once the label holds the text, the widget's text is empty: keep the label's.
        if (!w->text().isEmpty())
            m_textLabel->setText(w->text());
        setWidgetText(QString());
        w->setIcon(QIcon());
    }
    switch (style) {
    case StylePictureOnly:
        setWidgetText(QString());
        SetStyleSheet(ButtonSheets::Plain());
        break;
    case StylePlain:
    case StyleIconAboveText:
        SetStyleSheet(ButtonSheets::Plain());
        break;
    case StylePlusPrefix:
        // The text already carries the prefix when the style was set before.
        if (previous != StylePlusPrefix)
            setWidgetText(plusPrefix + w->text());
        SetStyleSheet(ButtonSheets::PlusPrefix());
        break;
    case StyleFlat:
        SetStyleSheet(ButtonSheets::Flat());
        break;
    case StyleLink:
        SetStyleSheet(ButtonSheets::Link());
        break;
    // Reached by StyleRounded, StyleRoundedFixed and StyleRoundedIconAboveText.
    default:
        applyRoundedSheet();
        break;
    }
}

void Button::impl::applyRoundedSheet()
{
    const QPushButton *w = button();
    int radius = m_cornerRadius;
    // Without a set radius, a button in a button box gets 9 and any other button half its height:
    // a 30 pixel high button gets 15px.
    if (radius <= 0)
        radius = buttonBoxOf(w) ? buttonBoxCornerRadius : w->height() / 2;
    SetStyleSheet(StylesheetUtil::UpdateStylesheetProperty(ButtonSheets::Rounded(), QStringLiteral("QPushButton"),
                                                           QStringLiteral("border-radius"), pixels(radius)));
}

int Button::impl::EffectiveCornerRadius() const
{
    // Unlike applyRoundedSheet, this does not treat a button-box button differently.
    return m_cornerRadius > 0 ? m_cornerRadius : button()->height() / 2;
}

void Button::impl::SetStyleSheet(const QString &sheet)
{
    QPushButton *w = button();
    // Inside a library box the sheet is stored under the button's current text and m_currentSheet
    // follows it; in any other box nothing changes.
    if (QDialogButtonBox *box = buttonBoxOf(w)) {
        // The box lays out and styles its buttons by their texts; a foreign box keeps its look.
        if (auto *libraryBox = qobject_cast<ButtonBoxQt *>(box)) {
            libraryBox->SetStyleSheet(w->text(), sheet);
            m_currentSheet = sheet;
        }
        return;
    }
    w->setFlat(true);
    // The form's sheet comes first so that the library's later rules take precedence over it.
    w->setStyleSheet(m_formSheet + ButtonSheets::WithColons(sheet));
    m_currentSheet = sheet;
    if (w->minimumHeight() == 0)
        w->setMinimumHeight(18);
}

void Button::impl::SetDefaultStyle()
{
    const QPushButton *w = button();
    // Runs only for a button whose widget has no sheet and for which the library has set none, so
    // setters on a plain button start from a default look.
    if (!w->styleSheet().isEmpty() || !m_currentSheet.isEmpty())
        return;
    // A 24 pixel high button, or any button in a box, gets the low sheet; a 40 pixel high one gets
    // the tall sheet.
    const bool low = w->height() < 31 || buttonBoxOf(w);
    SetStyleSheet(low ? ButtonSheets::DefaultLow() : ButtonSheets::DefaultTall());
}

void Button::impl::applyProperty(const QString &selector, const QString &property, const QString &value)
{
    const QPushButton *w = button();
    // A sheet from the form stays; the setters add their rules behind it.
    if (m_currentSheet.isEmpty() && m_formSheet.isEmpty() && !buttonBoxOf(w))
        m_formSheet = w->styleSheet();
    if (!m_formSheet.isEmpty()) {
        // With a form sheet, m_currentSheet may lack the rule or the declaration, so withProperty
        // adds them before the value is set.
        SetStyleSheet(withProperty(m_currentSheet, selector, property, value));
        return;
    }
    SetStyleSheet(StylesheetUtil::UpdateStylesheetProperty(m_currentSheet, selector, property, value));
}

void Button::impl::updateLabelProperty(const QString &selector, const QString &value)
{
    if (!m_textLabel)
        return;
    m_textLabel->setStyleSheet(
        StylesheetUtil::UpdateStylesheetProperty(m_textLabel->styleSheet(), selector, QStringLiteral("color"), value));
}

void Button::impl::repaint()
{
    button()->repaint();
}

void Button::impl::SetTextColor(int rgb)
{
    SetDefaultStyle();
    // QColor built from a QRgb ignores the alpha byte: 0x80336699 gives #336699.
    const QColor colour(static_cast<QRgb>(rgb));
    // In the label arrangement the text sits in a label, so the colour goes on the label's sheet
    // instead of the button's.
    if (hasArrangement())
        updateLabelProperty(QStringLiteral("QLabel"), colour.name());
    else
        applyProperty(QStringLiteral("QPushButton"), QStringLiteral("color"), colour.name());
    m_textColor = colour;
    repaint();
}

void Button::impl::SetTextColor(RGBColor normal, RGBColor disabled)
{
    SetDefaultStyle();
    if (hasArrangement()) {
        updateLabelProperty(QStringLiteral("QLabel"), argbName(normal));
        updateLabelProperty(QStringLiteral("QLabel:disabled"), argbName(disabled));
    } else {
        const QString color = QStringLiteral("color");
        applyProperty(QStringLiteral("QPushButton"), color, argbName(normal));
        applyProperty(QStringLiteral("QPushButton:disabled"), color, argbName(disabled));
    }
    // The stored colours keep no alpha, while the sheets set above carry it.
    m_textColor = QColor(static_cast<QRgb>(normal));
    m_disabledTextColor = QColor(static_cast<QRgb>(disabled));
    repaint();
}

void Button::impl::SetBackgroundColor(RGBColor normal, RGBColor hover, RGBColor disabled, RGBColor focus,
                                      RGBColor pressed)
{
    SetDefaultStyle();
    if (focus == sameAsOtherState)
        focus = hover;
    if (pressed == sameAsOtherState)
        pressed = normal;
    const QString background = QStringLiteral("background-color");
    applyProperty(QStringLiteral("QPushButton"), background, argbName(normal));
    applyProperty(QStringLiteral("QPushButton:hover"), background, argbName(hover));
    applyProperty(QStringLiteral("QPushButton:focus"), background, argbName(focus));
    applyProperty(QStringLiteral("QPushButton:pressed"), background, argbName(pressed));
    applyProperty(QStringLiteral("QPushButton:disabled"), background, argbName(disabled));
    repaint();
}

void Button::impl::SetBorderColor(RGBColor normal, RGBColor hover, RGBColor disabled)
{
    SetDefaultStyle();
    const QString border = QStringLiteral("border-color");
    applyProperty(QStringLiteral("QPushButton"), border, argbName(normal));
    applyProperty(QStringLiteral("QPushButton:hover"), border, argbName(hover));
    // The focused state takes the hover border colour.
    applyProperty(QStringLiteral("QPushButton:focus"), border, argbName(hover));
    applyProperty(QStringLiteral("QPushButton:disabled"), border, argbName(disabled));
    repaint();
}

void Button::impl::SetBackgroundColor(unsigned int colour, bool all)
{
    SetDefaultStyle();
    const QString background = QStringLiteral("background-color");
    if (all) {
        // 0x40123456 becomes 0xFF123456, written as #ff123456 on every state's background and
        // border.
        const RGBColor opaque = colour | 0xFF000000u;
        SetBackgroundColor(opaque, opaque, opaque, opaque, opaque);
        SetBorderColor(opaque, opaque, opaque);
        applyProperty(QStringLiteral("QPushButton:pressed"), background, argbName(opaque));
    } else {
        // name() drops the alpha, so 0x40123456 gives #123456 on the normal and hover backgrounds.
        const QString name = QColor::fromRgba(colour).name();
        applyProperty(QStringLiteral("QPushButton"), background, name);
        applyProperty(QStringLiteral("QPushButton:hover"), background, name);
    }
    repaint();
}

void Button::impl::SetRoundedButtonCornerRadius(int radius)
{
    m_cornerRadius = radius;
    // A radius of 0 or less falls back to half the button's height.
    applyProperty(QStringLiteral("QPushButton"), QStringLiteral("border-radius"), pixels(EffectiveCornerRadius()));
}

void Button::impl::DisableFocusRect(bool off)
{
    m_focusFrameOff = off;
    // Turning the focus frame off sets the focused state's border width to 0px; turning it on sets
    // 1px.
    applyProperty(QStringLiteral("QPushButton:focus"), QStringLiteral("border-width"),
                  off ? QStringLiteral("0px") : QStringLiteral("1px"));
    repaint();
}

void Button::impl::SetFont(const FontData &font)
{
    QPushButton *w = button();
    QFont qfont = w->font();
    // -1 in any field leaves that part of the current font unchanged, and an empty face name keeps
    // the family.
    if (font.bold != -1)
        qfont.setWeight(font.bold ? QFont::Bold : QFont::Normal);
    if (font.italic != -1)
        qfont.setStyle(font.italic ? QFont::StyleItalic : QFont::StyleNormal);
    if (font.underline != -1)
        qfont.setUnderline(font.underline != 0);
    if (font.pointSize != -1.0)
        qfont.setPointSizeF(font.pointSize);
    if (!font.faceName.empty())
        qfont.setFamily(QString::fromStdWString(font.faceName));
    w->setFont(qfont);
    w->repaint();
}

FontData Button::impl::GetFont() const
{
    // QFontInfo reports the font actually matched, so the face and size may differ from what
    // SetFont asked for.
    const QFontInfo info(button()->font());
    FontData font;
    font.faceName = info.family().toStdWString();
    font.pointSize = info.pointSizeF();
    // Any weight above Normal counts as bold; symbolFont is always -1 here.
    font.bold = info.weight() > QFont::Normal ? 1 : 0;
    font.italic = info.italic() ? 1 : 0;
    font.underline = info.underline() ? 1 : 0;
    font.symbolFont = -1;
    return font;
}

void Button::impl::SetChecked(bool checked)
{
    // Unlike the other calls, this does nothing when there is no widget, and it makes the button
    // checkable on demand.
    if (!m_widget)
        return;
    if (!m_widget->isCheckable())
        m_widget->setCheckable(true);
    m_widget->setChecked(checked);
}

bool Button::impl::GetCheck() const
{
    return button()->isChecked();
}

void Button::impl::LoadPictureEx(const std::wstring &path, ScalePicture scale, int iconWidth, bool disabled)
{
    QPushButton *w = button();
    const QPixmap picture = ButtonPictureLoader::FromFile(path, iconWidth);
    // A button with a picture is made flat.
    w->setFlat(true);
    setPixmap(picture, scale, w->geometry().size(), disabled);
}

void Button::impl::LoadPictureEx(const unsigned char *data, int length, ImageTypes type, ScalePicture scale,
                                 int iconWidth, bool disabled)
{
    QPushButton *w = button();
    const QPixmap picture = ButtonPictureLoader::FromBytes(data, length, type, iconWidth);
    w->setFlat(true);
    setPixmap(picture, scale, w->geometry().size(), disabled);
}

void Button::impl::setPixmap(const QPixmap &picture, ScalePicture scale, const QSize &size, bool disabled)
{
    QPushButton *w = button();
    // The picture is scaled to fit the button less 13 pixels each way: a 100 by 40 button leaves
    // 87 by 27.
    const QSize room(size.width() - pictureMargin, size.height() - pictureMargin);
    QPixmap &stored = disabled ? m_disabledPicture : m_normalPicture;
    stored = TarnLibUtils::ScaleBitmap(picture, scale, room);

    // In an icon-above-text style with text or the arrangement, the picture goes into the icon
    // label; widget text is first moved into the text label, or the arrangement is built.
    if (isIconAboveText(m_style) && (!w->text().isEmpty() || hasArrangement())) {
        if (!w->text().isEmpty()) {
            if (hasArrangement()) {
                m_textLabel->setText(w->text());
                setWidgetText(QString());
            } else {
                CreateButtonLayout();
            }
        }
        m_iconLabel->setPixmap(stored);
        w->repaint();
        return;
    }

    // A picture that did not load leaves the normal picture as the icon.
    const QPixmap &shown = stored.isNull() ? m_normalPicture : stored;
    QSize iconSize = shown.size();
    // A picture larger than the button is shown at its size divided by the library's scale factor:
    // 64 by 64 at factor 2 becomes 32 by 32.
    if (shown.width() > w->width() || shown.height() > w->height()) {
        const qreal factor = TarnLibUtils::GetScaleFactor();
        iconSize = QSize(qRound(shown.width() / factor), qRound(shown.height() / factor));
    }
    w->setIconSize(iconSize);
    // A failed load resets the icon to the normal picture alone; otherwise the picture is added to
    // the icon for the normal or disabled state, keeping the other state's picture.
    if (stored.isNull()) {
        m_icon = QIcon();
        m_icon.addPixmap(m_normalPicture, QIcon::Normal, QIcon::Off);
    } else {
        m_icon.addPixmap(stored, disabled ? QIcon::Disabled : QIcon::Normal, QIcon::Off);
    }
    w->setIcon(m_icon);
    w->repaint();
}

void Button::impl::CreateButtonLayout()
{
    QPushButton *w = m_widget;
    // The layout and both labels are children of the button, so they are deleted with it.
    m_layout = new QVBoxLayout(w);
    m_iconLabel = new QLabel(w);
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_iconLabel);
    m_textLabel = new QLabel(w);
    m_textLabel->setStyleSheet(ButtonSheets::TextLabel());
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_textLabel);
    m_textLabel->setBuddy(m_layout->parentWidget());
    // The button is held at the size the layout's labels ask for.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Button::impl::InsertMenuBar(std::shared_ptr<ContextMenu> menu, bool arrow)
{
    m_menu = std::move(menu);
    // The arrow flag is only stored here.
    m_menuArrow = arrow;
}

void Button::impl::RemoveMenuBar()
{
    // onClicked then emits Clicked without showing a menu.
    m_menu.reset();
    m_menuArrow = false;
}

} // namespace TarnLib
