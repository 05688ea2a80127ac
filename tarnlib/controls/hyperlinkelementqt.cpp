/*
 * The hyperlink's label looks at each event to rebuild its rich text from the control's state,
 * then hands the event on to QLabel. The markup is rebuilt on show, on mouse enter and leave, and
 * on the first paint after SetRestylePending. A mouse press marks the link visited, and a shortcut
 * either opens the URL or fires LinkActivated. Once the owner is cleared, events go straight to
 * QLabel.
 */
#include "hyperlinkelementqt.h"

#include "hyperlinkelement.h"

#include <QDesktopServices>
#include <QEvent>
#include <QUrl>

namespace TarnLib {

void HyperLinkElementQt::SetTextColor(RGBColor colour, bool underline)
{
    if (!m_owner)
        return;
    // An empty URL becomes a one-space href, so the anchor is still built.
    const QString url = QString::fromStdWString(m_owner->GetURL());
    // The URL goes into an attribute: escaping keeps a quote in it from ending the attribute.
    const QString href = url.isEmpty() ? QStringLiteral(" ") : url.toHtmlEscaped();
    // A caption set on the label rather than through the control is read once and stored in the
    // control, so later rebuilds wrap the caption and not the previous markup.
    if (m_owner->GetText().empty())
        m_owner->SetText(text().toStdWString());
    const QString display = QString::fromStdWString(m_owner->GetText());
    const QString colourText = QStringLiteral("#%1").arg(colour, 8, 16, QLatin1Char(' '));
    // With underline the text is an anchor; hovering always takes this form.
    if (underline) {
        setText(QStringLiteral("<a href=\"%1\" style=\"color: %2;\">%3</a>").arg(href, colourText, display));
        return;
    }
    setText(QStringLiteral("<font color = \"%1\">%2< / font>").arg(colourText, display));
}

RGBColor HyperLinkElementQt::restingColor() const
{
    // Called only after event has checked the owner.
    return m_owner->GetVisited() ? m_owner->GetVisitedColor() : m_owner->GetLinkColor();
}

void HyperLinkElementQt::activateShortcut()
{
    // Follows the same choice as a click. With external links on, the desktop opens the URL,
    // parsed tolerantly; otherwise LinkActivated fires.
    if (openExternalLinks()) {
        QDesktopServices::openUrl(QUrl(QString::fromStdWString(m_owner->GetURL()), QUrl::TolerantMode));
        return;
    }
    m_owner->LinkActivated();
}

bool HyperLinkElementQt::event(QEvent *e)
{
    if (!m_owner)
        return QLabel::event(e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        // SetVisited restyles; the visited colour shows once the mouse leaves, since the paint
        // while hovering keeps the hover colour.
        m_owner->SetVisited(true);
        break;
    case QEvent::Enter:
        SetTextColor(m_owner->GetHoverColor(), true);
        m_mouseOver = true;
        break;
    case QEvent::Leave:
        SetTextColor(restingColor(), m_owner->GetUnderline());
        m_mouseOver = false;
        break;
    case QEvent::Paint:
        if (m_restylePending) {
            if (m_mouseOver)
                SetTextColor(m_owner->GetHoverColor(), true);
            else
                SetTextColor(restingColor(), m_owner->GetUnderline());
            // Cleared after the rebuild, so later paints keep the text as it is.
            m_restylePending = false;
        }
        break;
    case QEvent::Show:
        SetTextColor(m_owner->GetLinkColor(), m_owner->GetUnderline());
        break;
    case QEvent::Shortcut:
        activateShortcut();
        break;
    default:
        break;
    }
    return QLabel::event(e);
}

} // namespace TarnLib
