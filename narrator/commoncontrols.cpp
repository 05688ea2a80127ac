// Common: host icons in UI library controls, dialog sizes and button colours.

#include "common.h"

#include "button.h"
#include "dialog.h"
#include "hostcall.h"
#include "label.h"

#include <QLabel>
#include <QPixmap>

namespace {

// A host icon rendered and encoded; frees the host's bytes and bitmap when it goes.
class RenderedIcon
{
public:
    // Renders the named icon at the given pixel size and colour into a host bitmap, then encodes
    // it into a byte buffer; a failed encode clears the byte pointer so isValid reports false.
    RenderedIcon(const std::wstring &name, int width, int height, uint32_t colour)
        : m_bitmap(hostFunction<76, 1>()(name.c_str(), width, height, colour))
    {
        if (m_bitmap && !hostFunction<10, 14>()(m_bitmap, &m_bytes, &m_count, 0, 0))
            m_bytes = nullptr;
    }
    // Frees only what was obtained, the bytes first and then the bitmap.
    ~RenderedIcon()
    {
        if (m_bytes)
            hostFunction<10, 15>()(m_bytes);
        if (m_bitmap)
            hostFunction<2, 2>()(m_bitmap);
    }
    // Copies are barred so each host buffer is freed exactly once.
    RenderedIcon(const RenderedIcon &) = delete;
    RenderedIcon &operator=(const RenderedIcon &) = delete;

    bool isValid() const { return m_bytes && m_count > 0; }
    const unsigned char *bytes() const { return m_bytes; }
    int count() const { return m_count; }

private:
    _t_ZPD_Bitmap *m_bitmap;
    unsigned char *m_bytes = nullptr;
    int m_count = 0;
};

} // namespace

namespace Common {

void LoadPictureFromPdf(const std::shared_ptr<TarnLib::Label> &label, const std::wstring &iconName)
{
    if (!label)
        return;
    auto *widget = qobject_cast<QLabel *>(label->GetPlatformWindow());
    if (!widget)
        return;
    const TarnLib::Rect client = label->GetClientRect();
    const double ratio = GetCurScreenDevicePixelRatio();
    // The client rect is inclusive, so a rect from 0 to 49 is 50 wide; at ratio 2 the icon is
    // rendered 100 pixels wide, and the pixmap's ratio maps it back to 50 logical pixels.
    const int width = static_cast<int>((client.right - client.left + 1) * ratio);
    const int height = static_cast<int>((client.bottom - client.top + 1) * ratio);
    const RenderedIcon icon(iconName, width, height, 0xFFFFFFFF);
    if (!icon.isValid())
        return;
    QPixmap pixmap;
    // Any failure, from a label without a QLabel behind it to undecodable bytes, leaves the
    // label's picture as it was.
    if (!pixmap.loadFromData(icon.bytes(), static_cast<uint>(icon.count())))
        return;
    pixmap.setDevicePixelRatio(ratio);
    widget->setPixmap(pixmap);
}

// Here width and height are used as given, without the screen ratio; controls that are neither a
// label nor a button are ignored, and only a button is repainted after loading.
void LoadPictureFromPdf(const std::shared_ptr<TarnLib::BaseGUIObject> &control, const std::wstring &iconName,
                        int width, int height, uint32_t colour)
{
    if (!control)
        return;
    const RenderedIcon icon(iconName, width, height, colour);
    if (!icon.isValid())
        return;
    if (auto label = std::dynamic_pointer_cast<TarnLib::Label>(control)) {
        label->LoadPicture(icon.bytes(), icon.count(), TarnLib::ImageTypePng, TarnLib::ScaleNone, 0);
    } else if (auto button = std::dynamic_pointer_cast<TarnLib::Button>(control)) {
        button->LoadPicture(icon.bytes(), icon.count(), TarnLib::ImageTypePng, TarnLib::ScaleNone, 0, false);
        button->Repaint();
    }
}

void DoAdjustSizeMac(TarnLib::Dialog *dialog, int width)
{
    QWidget *widget = dialog ? dialog->GetHandle() : nullptr;
    if (!widget)
        return;
    const int formerWidth = widget->width();
    widget->adjustSize();
    // Width 0 keeps the width from before the fit: a 300-pixel-wide widget keeps a 300-pixel
    // minimum however small adjustSize makes it.
    widget->setMinimumWidth(width != 0 ? width : formerWidth);
}

void InitButtonColor(const std::shared_ptr<TarnLib::Button> &button, int cornerRadius, bool accent)
{
    if (!button)
        return;
    button->SetStyle(TarnLib::Button::StyleRounded);
    button->SetRoundedButtonCornerRadius(cornerRadius);
    // Skin colours by role: text 8 and 10, background 0, 1, 2 and 0 again, border 3, 4 and 5.
    button->SetTextColor(GetSkinButtonColor(8, accent), GetSkinButtonColor(10, accent));
    button->SetBackgroundColor(GetSkinButtonColor(0, accent), GetSkinButtonColor(1, accent),
                               GetSkinButtonColor(2, accent), GetSkinButtonColor(0, accent), 0xFFFFFFFF);
    button->SetBorderColor(GetSkinButtonColor(3, accent), GetSkinButtonColor(4, accent),
                           GetSkinButtonColor(5, accent));
}

void SetBouttonBkColor(const std::shared_ptr<TarnLib::Button> &button, bool accent)
{
    if (!button)
        return;
    // Unlike InitButtonColor, these come from the fixed colour tables of GetButtonColor, not from
    // the host skin.
    button->SetBackgroundColor(GetButtonColor(0, accent), GetButtonColor(1, accent), GetButtonColor(2, accent),
                               0xFFFFFFFF, 0xFFFFFFFF);
}

void SetBouttonBorderColor(const std::shared_ptr<TarnLib::Button> &button, bool accent)
{
    if (!button)
        return;
    button->SetBorderColor(GetButtonColor(3, accent), GetButtonColor(4, accent), GetButtonColor(5, accent));
}

void SetButtonColor(const std::shared_ptr<TarnLib::Button> &button, bool accent)
{
    if (!button)
        return;
    button->SetTextColor(GetButtonColor(6, accent), GetButtonColor(7, accent));
    SetBouttonBkColor(button, accent);
    SetBouttonBorderColor(button, accent);
}

} // namespace Common
