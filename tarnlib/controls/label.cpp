/*
 * The label control runs over a LabelQt widget through a private impl, which keeps what the widget
 * cannot give back: the caller's text, the colours, the truncation, word-wrap and line-height
 * settings, and the animation shown. Text goes through impl::SetText, which elides it when
 * truncation is on and wraps it in a rich-text paragraph when a line height is set; GetText then
 * returns the stored text rather than that markup. Pictures from a file or from bytes are decoded,
 * scaled by TarnLibUtils and set as a pixmap. For a GIF, a QMovie is sized from the scaled first
 * frame instead. Many setters return early while there is no widget.
 */
#include "label.h"

#include "controlimplqt.h"
#include "labelqt.h"
#include "tarnlibconfig.h"
#include "tarnlibutils.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QMovie>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>

namespace TarnLib {

namespace {

// Keeps only the red, green and blue bytes of the value, so any high byte is dropped and the
// colour is drawn fully opaque.
QColor opaque(int colour)
{
    return QColor(qRed(static_cast<QRgb>(colour)), qGreen(static_cast<QRgb>(colour)),
                  qBlue(static_cast<QRgb>(colour)));
}

// Moves each component three quarters of the way towards white.
QColor faded(const QColor &colour)
{
    // Example: 0 becomes 0 + 255 × 0.75 = 191.25, cut to 191; 200 becomes 241; 255 stays 255.
    auto fade = [](int c) { return static_cast<int>(c + (255 - c) * 0.75); };
    return QColor(fade(colour.red()), fade(colour.green()), fade(colour.blue()));
}

void setRoleColour(QWidget *w, QPalette::ColorRole role, const QColor &colour)
{
    // Auto-fill makes the widget paint its background role. The brush is set for every colour
    // group, so active, inactive and disabled states all show this colour.
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setBrush(QPalette::All, role, QBrush(colour, Qt::SolidPattern));
    w->setPalette(palette);
}

QString paragraph(const QString &style, int lineHeight, const QString &text)
{
    // pre-wrap keeps the text's spaces and line breaks inside the paragraph. Example: style "
    // text-align: left;", height 150 and text Hi give a p element styled white-space: pre-wrap;
    // text-align: left; line-height:150% around Hi.
    return QStringLiteral("<p style=\"white-space: pre-wrap;%1 line-height:%2%\">%3</p>")
        .arg(style)
        .arg(lineHeight)
        .arg(text);
}

QString alignmentStyle(Qt::Alignment alignment)
{
    // Right wins over centre, and any other alignment, none included, becomes left, so the
    // paragraph always states one.
    if (alignment & Qt::AlignRight)
        return QStringLiteral(" text-align: right;");
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral(" text-align: center;");
    return QStringLiteral(" text-align: left;");
}

QPixmap iconPixmap(const QIcon &icon, int iconSize, const QWidget *w)
{
    // Example: for a 120 by 40 label and an iconSize of 0, the icon is asked for at size 40.
    const int size = iconSize < 1 ? std::min(w->width(), w->height()) : iconSize;
    return TarnLibUtils::SelectIcon(icon, size);
}

} // namespace

// Holds the label's stored state and its picture handling; the fields are public because Label's
// setters write them directly.
class Label::impl : public ControlImplQt<LabelQt>
{
public:
    explicit impl(Label *owner)
        : ControlImplQt<LabelQt>(owner)
    { }

    void Enable(bool enable, bool withChildren) override
    {
        LabelQt *w = widget();
        // A caller's text colour is faded towards white while disabled and restored when enabled.
        // With no colour set (-1), the palette is left to the style.
        if (w && m_textColor != -1) {
            const QColor colour = opaque(m_textColor);
            setRoleColour(w, w->foregroundRole(), enable ? colour : faded(colour));
        }
        BaseImplQt::Enable(enable, withChildren);
    }

    virtual FontData GetFont()
    {
        FontData data;
        LabelQt *w = widget();
        if (!w)
            return data;
        const QFont font = w->font();
        // The face is the family the font actually resolved to, as QFontInfo reports it. Bold
        // means any weight above normal, so a demibold font reads as bold.
        data.faceName = QFontInfo(font).family().toStdWString();
        data.pointSize = font.pointSizeF();
        data.bold = font.weight() > QFont::Normal ? 1 : 0;
        data.italic = font.italic() ? 1 : 0;
        data.underline = font.underline() ? 1 : 0;
        return data;
    }

    void SetText(const std::wstring &text);
    std::wstring GetText() const;
    void SetTruncation(bool truncate);
    void LoadPictureFile(const QString &path, ScalePicture scale, int iconSize);
    void LoadPictureData(const QByteArray &bytes, ImageTypes type, ScalePicture scale, int iconSize);
    void ClearPicture();

    // -1 means the caller never set that colour or line height.
    int m_backgroundColor = -1;
    int m_textColor = -1;
    bool m_wordWrap = false;
    // The text as the caller gave it, kept because the widget may hold elided text or paragraph
    // markup instead.
    std::wstring m_text;
    bool m_truncate = false;
    int m_lineHeight = -1;

private:
    QString truncated(const QString &text) const;
    QSize pictureTarget(ScalePicture scale);
    QSize setPixmap(const QPixmap &pixmap, ScalePicture scale, const QSize &size, bool show);
    void SetMovie(QMovie *movie, const QSize &size);
    void replaceMovie(QMovie *movie);

    // A QPointer, so a movie already deleted with its parent widget reads as null.
    QPointer<QMovie> m_movie;
};

void Label::impl::SetText(const std::wstring &text)
{
    LabelQt *w = widget();
    if (!w)
        return;
    m_text = text;
    const QString qtext = QString::fromStdWString(text);
    if (m_truncate) {
        // Truncated text is set between SetInternalChange(true) and SetInternalChange(false). Its
        // paragraph carries no alignment style, unlike the untruncated case below.
        SetInternalChange(true);
        QString shown = truncated(qtext);
        if (m_lineHeight >= 0)
            shown = paragraph(QString(), m_lineHeight, shown);
        w->setText(shown);
        SetInternalChange(false);
        return;
    }
    if (m_lineHeight >= 0) {
        // The paragraph carries the widget's horizontal alignment as a text-align style, which is
        // why SetTextAlign rebuilds it.
        w->setText(paragraph(alignmentStyle(w->alignment()), m_lineHeight, qtext));
        return;
    }
    w->setText(qtext);
}

// The text is elided to the label's width plus the widths of its leading lines that fit.
QString Label::impl::truncated(const QString &text) const
{
    const LabelQt *w = widget();
    const QFontMetrics metrics(w->font());
    const int width = w->width();
    int sum = 0;
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const int partWidth = metrics.boundingRect(part).width();
        if (partWidth >= width)
            break;
        sum += partWidth;
    }
    return metrics.elidedText(text, Qt::ElideRight, sum + width);
}

// While the label builds markup around the text, the text it was given is the one callers get
// back; otherwise the widget's text (which may have come from the form).
std::wstring Label::impl::GetText() const
{
    // An empty stored text always falls through to the widget.
    if (!m_text.empty() && (m_truncate || m_lineHeight >= 0))
        return m_text;
    const LabelQt *w = widget();
    return w ? w->text().toStdWString() : std::wstring();
}

void Label::impl::SetTruncation(bool truncate)
{
    // An unchanged setting returns at once, so the text is not set again.
    if (truncate == m_truncate)
        return;
    m_truncate = truncate;
    LabelQt *w = widget();
    if (truncate) {
        // Truncation and word wrap exclude each other; SetWordWrap enforces the other direction.
        m_wordWrap = false;
        if (w)
            w->setWordWrap(false);
    }
    SetInternalChange(true);
    // A text that came from the form rather than from SetText is read from the widget first, so
    // turning truncation on or off keeps it.
    if (m_text.empty())
        m_text = GetText();
    SetText(m_text);
    SetInternalChange(false);
}

QSize Label::impl::pictureTarget(ScalePicture scale)
{
    // ScaleToSize aims at the control's ideal size, and any other mode at the widget's current
    // size. Callers have already checked that the widget exists.
    return scale == ScaleToSize ? IdealSize().ToQSize() : widget()->size();
}

void Label::impl::LoadPictureFile(const QString &path, ScalePicture scale, int iconSize)
{
    LabelQt *w = widget();
    if (!w)
        return;
    // The complete suffix is upper-cased, so a.GIF and a.gif both match, but a.tar.gif gives
    // TAR.GIF and is not treated as an animation.
    const QString suffix = QFileInfo(path).completeSuffix().toUpper();
    const bool gif = suffix == QLatin1String("GIF");
    QPixmap pixmap;
    if (suffix == QLatin1String("ICO")) {
        pixmap = iconPixmap(QIcon(path), iconSize, w);
    } else {
        pixmap = QPixmap(path);
        // Tagging the pixmap with the screen's pixel ratio makes a high-density screen draw it at
        // its logical size.
        pixmap.setDevicePixelRatio(w->devicePixelRatioF());
    }
    // For a GIF, the first frame is scaled but not shown; its scaled size only sizes the movie
    // that replaces it.
    const QSize size = setPixmap(pixmap, scale, pictureTarget(scale), !gif);
    if (gif)
        SetMovie(new QMovie(path), size);
}

void Label::impl::LoadPictureData(const QByteArray &bytes, ImageTypes type, ScalePicture scale, int iconSize)
{
    LabelQt *w = widget();
    if (!w)
        return;
    QPixmap pixmap;
    if (type == ImageTypeIco) {
        // Icons are read from files only; the icon reads every image of the file at once. The
        // working folder may be anything, even unwritable: the file goes to the temporary folder.
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/XXXXXX.ico"));
        // A failed open, short write or failed flush drops the picture and leaves the label as it
        // was.
        if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
            return;
        // The pixmap is taken inside this branch, while the temporary file still exists; the file
        // is removed when it goes out of scope.
        pixmap = iconPixmap(QIcon(file.fileName()), iconSize, w);
    } else {
        // The type is passed as the format name for the decoder; a null result below leaves the
        // label unchanged.
        pixmap.loadFromData(bytes, TarnLibUtils::ImageTypeToStr(type).c_str());
        pixmap.setDevicePixelRatio(w->devicePixelRatioF());
    }
    if (pixmap.isNull())
        return;
    const bool gif = type == ImageTypeGif;
    const QSize size = setPixmap(pixmap, scale, pictureTarget(scale), !gif);
    if (!gif)
        return;
    auto *movie = new QMovie;
    // The buffer is a child of the movie, so it and its copy of the bytes are deleted with the
    // animation.
    auto *buffer = new QBuffer(movie);
    buffer->setData(bytes);
    movie->setDevice(buffer);
    SetMovie(movie, size);
}

void Label::impl::ClearPicture()
{
    // QLabel::clear removes text and picture alike; then the kept animation is deleted.
    if (LabelQt *w = widget())
        w->clear();
    replaceMovie(nullptr);
}

QSize Label::impl::setPixmap(const QPixmap &pixmap, ScalePicture scale, const QSize &size, bool show)
{
    // Returns the scaled size, or 0 by 0 when the picture or its scaling is null. When show is
    // false, the widget is left untouched and only the size is reported.
    if (pixmap.isNull())
        return QSize(0, 0);
    const QPixmap scaled = TarnLibUtils::ScaleBitmap(pixmap, scale, size);
    if (scaled.isNull())
        return QSize(0, 0);
    if (show) {
        LabelQt *w = widget();
        w->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        w->setPixmap(scaled);
        // A still picture replaces any animation, so the old movie is deleted.
        replaceMovie(nullptr);
    }
    return scaled.size();
}

void Label::impl::SetMovie(QMovie *movie, const QSize &size)
{
    // Takes ownership of movie: an invalid one is deleted here, and a valid one becomes a child of
    // the widget.
    if (!movie->isValid()) {
        delete movie;
        return;
    }
    LabelQt *w = widget();
    movie->setParent(w);
    // Every decoded frame is kept in memory.
    movie->setCacheMode(QMovie::CacheAll);
    // Example: a 200 by 100 scaled frame on a screen with ratio 2 plays at 100 by 50; the ratio is
    // never taken below 1.
    const int ratio = std::max(1, w->devicePixelRatio());
    movie->setScaledSize(QSize(size.width() / ratio, size.height() / ratio));
    // Jumping to frame 0 shows the first frame while the movie stays stopped until PlayGif.
    movie->jumpToFrame(0);
    w->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    w->setMovie(movie);
    replaceMovie(movie);
}

// The label keeps the animation it shows and drops the one it showed before.
void Label::impl::replaceMovie(QMovie *movie)
{
    // Setting the same movie again keeps it, and a null argument just deletes the old one.
    if (m_movie != movie)
        delete m_movie.data();
    m_movie = movie;
}

Label::Label()
    : m_impl(std::make_shared<impl>(this))
{
    SetControlType(ControlLabel);
}

Label::~Label()
{
    // Clears the widget's back pointer so it no longer refers to the label being destroyed.
    if (LabelQt *w = m_impl->widget())
        w->SetOwner(nullptr);
}

bool Label::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

Size Label::IdealSize()
{
    return m_impl->IdealSize();
}

std::shared_ptr<BaseImpl> Label::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &Label::GetSkinManager()
{
    return GetGlobalSkinManager();
}

void Label::SetFont(FontData &data)
{
    LabelQt *w = m_impl->widget();
    if (!w)
        return;
    QFont font = w->font();
    // A field of -1, or an empty face name, leaves that attribute as the widget's font has it; any
    // non-zero flag turns the attribute on.
    if (data.bold != -1)
        font.setWeight(data.bold ? QFont::Bold : QFont::Normal);
    if (data.italic != -1)
        font.setItalic(data.italic != 0);
    if (data.underline != -1)
        font.setUnderline(data.underline != 0);
    if (data.pointSize != -1.0)
        font.setPointSizeF(data.pointSize);
    if (!data.faceName.empty())
        font.setFamily(QString::fromStdWString(data.faceName));
    w->setFont(font);
}

void Label::SetTextAlign(TextAlign align)
{
    LabelQt *w = m_impl->widget();
    if (!w)
        return;
    // Any value other than left or centre becomes right.
    switch (align) {
    case AlignLeft:
        w->setAlignment(Qt::AlignLeft);
        break;
    case AlignCenter:
        w->setAlignment(Qt::AlignHCenter);
        break;
    default:
        w->setAlignment(Qt::AlignRight);
        break;
    }
    // With a line height set, the paragraph markup carries the alignment, so the stored text is
    // set again to rebuild it.
    if (m_impl->m_lineHeight >= 0)
        m_impl->SetText(m_impl->GetText());
}

Label::TextAlign Label::GetTextAlign()
{
    LabelQt *w = m_impl->widget();
    if (!w)
        return AlignLeft;
    // Right is checked before centre, the same order alignmentStyle uses.
    if (w->alignment() & Qt::AlignRight)
        return AlignRight;
    if (w->alignment() & Qt::AlignHCenter)
        return AlignCenter;
    return AlignLeft;
}

void Label::SetVCenter(bool center)
{
    if (LabelQt *w = m_impl->widget())
        w->setAlignment(w->alignment() | (center ? Qt::AlignVCenter : Qt::AlignTop));
}

bool Label::GetVCenter()
{
    LabelQt *w = m_impl->widget();
    return w && (w->alignment() & Qt::AlignVCenter);
}

void Label::SetBackgroundColor(int colour)
{
    LabelQt *w = m_impl->widget();
    if (!w)
        return;
    m_impl->m_backgroundColor = colour;
    setRoleColour(w, w->backgroundRole(), opaque(colour));
}

int Label::GetBackgroundColor()
{
    return m_impl->m_backgroundColor;
}

void Label::SetTextColor(int colour)
{
    LabelQt *w = m_impl->widget();
    if (!w)
        return;
    // Stored so that Enable can fade and restore this colour.
    m_impl->m_textColor = colour;
    setRoleColour(w, w->foregroundRole(), opaque(colour));
}

int Label::GetTextColor()
{
    return m_impl->m_textColor;
}

FontData Label::GetFont()
{
    return m_impl->GetFont();
}

void Label::LoadPicture(const std::wstring &path, ScalePicture scale, int iconSize)
{
    m_impl->LoadPictureFile(QString::fromStdWString(path), scale, iconSize);
}

void Label::LoadPicture(const unsigned char *data, int length, ImageTypes type, ScalePicture scale, int iconSize)
{
    if (!data) {
        m_impl->ClearPicture();
        return;
    }
    // A negative length is ignored; zero gives an empty buffer from which no picture loads,
    // leaving the label as it is.
    if (length < 0)
        return;
    // The bytes are copied, so the caller's buffer need not outlive the call.
    const QByteArray bytes(reinterpret_cast<const char *>(data), length);
    m_impl->LoadPictureData(bytes, type, scale, iconSize);
}

void Label::PlayGif()
{
    LabelQt *w = m_impl->widget();
    // Only an animation loaded by LoadPicture plays; a label showing a still picture or text
    // ignores the call.
    if (w && w->movie() && w->movie()->isValid())
        w->movie()->start();
}

void Label::StopGif()
{
    LabelQt *w = m_impl->widget();
    if (w && w->movie() && w->movie()->isValid())
        w->movie()->stop();
}

void Label::DrawTxt(const std::wstring &text)
{
    LabelQt *w = m_impl->widget();
    // A zero-sized label has nothing to draw into.
    if (!w || w->size().isEmpty())
        return;
    QPixmap pixmap(w->size());
    // The fill is the window colour of the current colour group, so the picture matches the
    // label's background.
    pixmap.fill(w->palette().color(QPalette::Current, QPalette::Window));
    {
        // The painter is scoped so that it has finished with the pixmap before the label takes the
        // pixmap.
        QPainter painter(&pixmap);
        painter.setFont(w->font());
        painter.drawText(pixmap.rect(), static_cast<int>(w->alignment()), QString::fromStdWString(text));
    }
    // The drawn picture replaces what the widget showed; the stored text is left as it was.
    w->setPixmap(pixmap);
}

void Label::SetText(const std::wstring &text)
{
    m_impl->SetText(text);
}

std::wstring Label::GetText()
{
    return m_impl->GetText();
}

void Label::SetToolTip(const std::wstring &text)
{
    if (LabelQt *w = m_impl->widget())
        w->setToolTip(QString::fromStdWString(text));
}

std::wstring Label::GetToolTip()
{
    LabelQt *w = m_impl->widget();
    return w ? w->toolTip().toStdWString() : std::wstring();
}

void Label::SetBorder()
{
    if (LabelQt *w = m_impl->widget())
        w->setFrameShape(QFrame::Box);
}

void Label::SetWordWrap(bool wrap)
{
    m_impl->m_wordWrap = wrap;
    // Turning wrap on turns truncation off, which sets the stored text again untruncated.
    if (wrap && m_impl->m_truncate)
        m_impl->SetTruncation(false);
    // The flag is stored even while there is no widget.
    if (LabelQt *w = m_impl->widget())
        w->setWordWrap(m_impl->m_wordWrap);
}

// The text is read before the new height is stored: afterwards a height of -1 would hand back
// the widget's paragraph markup instead of the text.
void Label::SetLineSpacing(int percent)
{
    const std::wstring text = m_impl->GetText();
    m_impl->m_lineHeight = percent;
    m_impl->SetText(text);
}

void Label::TruncateTextToEllipses(bool truncate)
{
    m_impl->SetTruncation(truncate);
}

QWidget *Label::GetWndPtr()
{
    return m_impl->widget();
}

} // namespace TarnLib
