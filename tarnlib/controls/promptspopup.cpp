/*
 * Builds the HTML of a balloon prompt and drives the PromptsPopupQt label that shows it. Create
 * must come first: it makes the impl, which holds the label through a QPointer, ties the label to
 * the control and its window, and styles it. Before Create, every setter does nothing. The title
 * and icon setters only store values. Show rebuilds the label's text from them each time, sizes an
 * untitled prompt to its text, and asks the label to show itself at the anchor point.
 */
#include "promptspopup.h"

#include "promptspopupqt.h"

#include <QApplication>
#include <QBuffer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>
#include <QUrl>

namespace TarnLib {

namespace {

// Milliseconds, used when Create is given a show time of -1.
constexpr int defaultShowTime = 50000;

// Records which source filled icon; any kind but NoIcon puts the image into the HTML.
enum IconKind {
    NoIcon = 0,
    StandardIcon = 1,
    ImageIcon = 2,
};

// In these templates, %0 takes the base64 PNG of the icon, and the title and message go between
// the head, middle and tail pieces. With both a title and an icon, the title sits beside the image
// and the message goes in a second row below.
const QString titleAndIconHead = QStringLiteral(
    "<table> <style> p.small { margin: 0px 5px 0px 10px; line-height: 20px; color: #3E75C7; "
    "font-size: 18px; } p.small2 { margin: 0px 5px 0px 10px; line-height: 20px; color: #4A5458; "
    "font-size: 12px; font-weight:normal; } </style> <tr><td align=\"middle\" valign=\"middle\">"
    "<img height='16' src='data:image/png;base64, %0'></td><td> <p class=\"small\"><b>");
const QString titleAndIconMiddle =
    QStringLiteral("</b> </p></td></tr><tr><td></td><td>  <p class=\"small2\"> <b>");
const QString titleAndIconTail = QStringLiteral("</b> </p></td></tr></table>");

const QString titleOnlyHead = QStringLiteral(
    "<table ><style> p.small { margin: 0px 5px 0px 10px; line-height: 20px; color: #3E75C7; "
    "font-size: 18px; font-weight:bold; } p.small2 { margin: 0px 5px 0px 10px; line-height: 20px; "
    "color: #4A5458; font-size: 12px; font-weight:normal; } </style>"
    "<tr><td><p class=\"small\"><b>");
const QString titleOnlyMiddle = QStringLiteral("</b></p></td></tr><tr><td><p class=\"small2\"><b>");
const QString titleOnlyTail = QStringLiteral("</b></p></td></tr></table>");

// Without a title, the icon and the message share one row.
const QString iconOnlyHead = QStringLiteral(
    "<style> td { text-align: left; vertical-align: top; } p.small2 { margin: 5px; color: #4A5458; "
    "font-size: 12px; font-weight:normal; } </style><table> <tr><td>"
    "<img height='16' src='data:image/png;base64, %0'></td><td> <p class=\"small2\"><b>");
const QString iconOnlyTail = QStringLiteral("</b> </p></td></tr></table>");

QStyle::StandardPixmap standardPixmapOf(BalloonTipIconType icon)
{
    // Values 1 to 3 pick a message-box pixmap. Any other value maps to SP_CustomBase, which
    // SetTitleIcon takes to mean no icon.
    switch (static_cast<int>(icon)) {
    case 1:
        return QStyle::SP_MessageBoxInformation;
    case 2:
        return QStyle::SP_MessageBoxWarning;
    case 3:
        return QStyle::SP_MessageBoxCritical;
    default:
        return QStyle::SP_CustomBase;
    }
}

QString withLineBreaks(QString text)
{
    // Newlines become <br>, since in HTML a plain newline shows only as a space.
    return text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

// The base64 image source, which stays empty for an image that did not load.
QString encodedPng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 100);
    return QString::fromLatin1(bytes.toBase64());
}

// The image goes into the templates before the caller's texts, so that a "%0" in a
// message stays as it is.
QString withImage(QString templateText, const QImage &image)
{
    return templateText.replace(QLatin1String("%0"), encodedPng(image));
}

void fitToText(QLabel *label, const QPoint &anchor)
{
    const QFontMetrics metrics(label->font());
    // Adds one pixel of height for fonts whose descent is 2 and whose ascent is at least 11.
    const int extraHeight = metrics.descent() == 2 && metrics.ascent() >= 11 ? 1 : 0;
    // Rich text wraps from the start. Plain text wraps only when its one-line width exceeds the
    // screen under the anchor, or the primary screen when no screen lies there.
    label->setWordWrap(Qt::mightBeRichText(label->text()));
    QSize hint = label->sizeHint();
    const QScreen *screen = QGuiApplication::screenAt(anchor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen && !label->wordWrap() && hint.width() > screen->geometry().width()) {
        label->setWordWrap(true);
        hint = label->sizeHint();
    }
    // The final size is the size hint plus one pixel of width and extraHeight of height.
    label->resize(hint + QSize(1, extraHeight));
}

} // namespace

class PromptsPopup::impl
{
public:
    // The label is made here with no parent; Create later gives it the control as its parent.
    impl()
        : label(new PromptsPopupQt)
    {
    }
    virtual ~impl() = default;

    // Null once the label has been deleted, which follows the destruction of its control or
    // window.
    virtual PromptsPopupQt *GetPtr() const { return label.data(); }

    QString labelText() const;
    void setUpLabel(PromptsPopupQt *popup) const;

    QWidget *control = nullptr;
    std::wstring text;
    std::wstring title;
    QStyle::StandardPixmap standardIcon = QStyle::SP_CustomBase;
    int iconKind = NoIcon;
    QPointer<PromptsPopupQt> label;
    QImage icon;
};

QString PromptsPopup::impl::labelText() const
{
    const QString message = QString::fromStdWString(text);
    const QString heading = QString::fromStdWString(title);
    const bool hasIcon = iconKind != NoIcon;
    // Four layouts: title with icon, title only, icon only, or the bare message when neither is
    // set.
    if (!heading.isEmpty() && hasIcon) {
        return withImage(titleAndIconHead, icon) + heading + titleAndIconMiddle
            + withLineBreaks(message) + titleAndIconTail;
    }
    if (!heading.isEmpty())
        return titleOnlyHead + heading + titleOnlyMiddle + message + titleOnlyTail;
    if (hasIcon)
        return withImage(iconOnlyHead, icon) + withLineBreaks(message) + iconOnlyTail;
    return message;
}

void PromptsPopup::impl::setUpLabel(PromptsPopupQt *popup) const
{
    // Applies the tooltip colours and palette, plus the style's tooltip opacity scaled from 0..255
    // to 0..1.
    popup->setForegroundRole(QPalette::ToolTipText);
    popup->setBackgroundRole(QPalette::ToolTipBase);
    popup->setPalette(QToolTip::palette());
    popup->ensurePolished();
    popup->setAlignment(Qt::AlignLeft);
    popup->setIndent(1);
    popup->setWindowFlags(popup->windowFlags() | Qt::ToolTip | Qt::FramelessWindowHint);
    popup->setWindowOpacity(
        popup->style()->styleHint(QStyle::SH_ToolTipLabel_Opacity, nullptr, popup) / 255.0);
    popup->setFocusPolicy(Qt::StrongFocus);
    popup->setAttribute(Qt::WA_TranslucentBackground);
}

PromptsPopup::PromptsPopup() = default;

PromptsPopup::~PromptsPopup() = default;

bool PromptsPopup::Create(QWidget *control, const std::wstring &text, int, int showTimeMs,
                          bool dismissOnInput)
{
    if (!control)
        return false;
    // The impl is made on the first Create and reused by later ones, so an earlier title and icon
    // carry over.
    if (!m_impl)
        m_impl = std::make_unique<impl>();
    PromptsPopupQt *popup = m_impl->GetPtr();
    m_impl->control = control;
    m_impl->text = text;
    // Without a label, only the control and text are kept, and Create still reports success.
    if (!popup)
        return true;
    popup->anchorWindow(control->window());
    popup->anchorControl(control);
    // Also with an unchanged parent: re-parenting hides a displayed prompt, so that the next
    // Show places it afresh.
    popup->setParent(control, popup->windowFlags() & ~Qt::WindowType_Mask);
    popup->setDismissOnInput(dismissOnInput);
    popup->setShowTime(showTimeMs == -1 ? defaultShowTime : showTimeMs);
    popup->applyBalloonStyle();
    // Runs after setParent, whose flags leave out the window type, so that the tooltip and
    // frameless flags are set again here.
    m_impl->setUpLabel(popup);
    return true;
}

void PromptsPopup::Show(bool show, int x, int y)
{
    PromptsPopupQt *popup = m_impl ? m_impl->GetPtr() : nullptr;
    if (!popup)
        return;
    if (!show) {
        popup->dismiss();
        return;
    }
    const QPoint anchor =
        x >= 0 && y >= 0 ? QPoint(x, y) : m_impl->control->mapToGlobal(QPoint(0, 0));
    popup->setText(m_impl->labelText());
    // Only an untitled prompt is resized to fit its text here.
    if (m_impl->title.empty())
        fitToText(popup, anchor);
    popup->showTip(anchor);
}

void PromptsPopup::SetTitleIcon(BalloonTipIconType icon)
{
    if (!m_impl)
        return;
    const QStyle::StandardPixmap pixmap = standardPixmapOf(icon);
    m_impl->standardIcon = pixmap;
    if (pixmap == QStyle::SP_CustomBase) {
        m_impl->iconKind = NoIcon;
        return;
    }
    // The style's icon for that kind, drawn at 16 by 16 to match the img height in the templates.
    m_impl->icon = QApplication::style()
                       ->standardIcon(pixmap)
                       .pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off)
                       .toImage();
    m_impl->iconKind = StandardIcon;
}

void PromptsPopup::SetTitleIcon(const std::wstring &path)
{
    if (!m_impl)
        return;
    const QUrl url(QString::fromStdWString(path), QUrl::TolerantMode);
    if (!url.isValid())
        return;
    // The image is read from the URL's decoded path. A file that fails to load still sets
    // ImageIcon, and encodedPng then yields an empty source.
    m_impl->icon = QImage(url.path(QUrl::FullyDecoded));
    m_impl->iconKind = ImageIcon;
}

void PromptsPopup::SetTitleIcon(const unsigned char *data, int length)
{
    if (!m_impl || !data || length <= 0)
        return;
    const QImage image = QImage::fromData(data, length);
    // Data that does not decode leaves the earlier icon in place.
    if (image.isNull())
        return;
    m_impl->icon = image;
    m_impl->iconKind = ImageIcon;
}

void PromptsPopup::SetTitle(const std::wstring &title)
{
    if (m_impl && !title.empty())
        m_impl->title = title;
}

bool PromptsPopup::IsDisplayed() const
{
    const PromptsPopupQt *popup = m_impl ? m_impl->GetPtr() : nullptr;
    return popup && popup->isVisible();
}

} // namespace TarnLib
