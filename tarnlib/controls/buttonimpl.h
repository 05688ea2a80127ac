#pragma once

#include "baseimplqt.h"
#include "button.h"

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>
#include <QMetaObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <memory>

class QPushButton;

namespace TarnLib {

// The Qt side of a push button: its widget, style, pictures and the style sheet it applied
// last (kept with "\u3A" for the colons inside values, so that it can be edited again).
class Button::impl : public BaseImplQt
{
public:
    impl(Button *owner, QPushButton *widget, bool ownsWidget);
    ~impl() override;

    QWidget *GetPtr() const override;

    // The button whose Clicked the widget's clicks emit; null once the button is gone.
    Button *Owner() const { return m_owner; }
    void DetachOwner() { m_owner = nullptr; }

    void SetText(const std::wstring &text);
    std::wstring GetText() const;
    void UseTextAndIcon(ButtonStyle style);
    ButtonStyle Style() const { return m_style; }

    // Hands a sheet to the widget, or to the button box that lays the widget out.
    void SetStyleSheet(const QString &sheet);
    // Gives a button without any sheet its default look.
    void SetDefaultStyle();
    const QString &CurrentStyleSheet() const { return m_currentSheet; }
    void SetCurrentStyleSheet(const QString &sheet) { m_currentSheet = sheet; }

    void SetTextColor(int rgb);
    void SetTextColor(RGBColor normal, RGBColor disabled);
    void SetBackgroundColor(RGBColor normal, RGBColor hover, RGBColor disabled, RGBColor focus,
                            RGBColor pressed);
    void SetBorderColor(RGBColor normal, RGBColor hover, RGBColor disabled);
    void SetBackgroundColor(unsigned int colour, bool all);
    const QColor &TextColor() const { return m_textColor; }
    const QColor &DisabledTextColor() const { return m_disabledTextColor; }

    void SetRoundedButtonCornerRadius(int radius);
    int CornerRadius() const { return m_cornerRadius; }
    void DisableFocusRect(bool off);
    bool IsFocusRectDisabled() const { return m_focusFrameOff; }

    void SetFont(const FontData &font);
    FontData GetFont() const;

    void SetChecked(bool checked);
    bool GetCheck() const;

    void LoadPictureEx(const std::wstring &path, ScalePicture scale, int iconWidth, bool disabled);
    void LoadPictureEx(const unsigned char *data, int length, ImageTypes type, ScalePicture scale, int iconWidth,
                       bool disabled);
    const QPixmap &NormalPicture() const { return m_normalPicture; }
    const QPixmap &DisabledPicture() const { return m_disabledPicture; }

    void InsertMenuBar(std::shared_ptr<ContextMenu> menu, bool arrow);
    void RemoveMenuBar();
    bool HasMenuArrow() const { return m_menuArrow; }

    // The icon-above-text arrangement; null until a style or picture asks for it.
    QLabel *IconLabel() const { return m_iconLabel; }
    QLabel *TextLabel() const { return m_textLabel; }

    // The corner radius that the rounded looks use now.
    int EffectiveCornerRadius() const;

private:
    QPushButton *button() const;
    bool hasArrangement() const { return m_layout != nullptr; }
    void CreateButtonLayout();
    void setWidgetText(const QString &text);
    void setPixmap(const QPixmap &picture, ScalePicture scale, const QSize &size, bool disabled);
    void applyRoundedSheet();
    // Sets one property of one rule of the current sheet and applies the sheet.
    void applyProperty(const QString &selector, const QString &property, const QString &value);
    void updateLabelProperty(const QString &selector, const QString &value);
    void repaint();
    void onClicked();

    Button *m_owner;
    QPointer<QPushButton> m_widget;
    bool m_ownsWidget;
    QMetaObject::Connection m_clickConnection;
    std::shared_ptr<ContextMenu> m_menu;
    QString m_currentSheet;
    // The style sheet the button brought from its form, kept ahead of the colour setters' rules.
    QString m_formSheet;
    bool m_menuArrow = false;
    QColor m_textColor;
    QColor m_disabledTextColor;
    ButtonStyle m_style = StyleNone;
    // Children of the widget; they go with it.
    QPointer<QLabel> m_iconLabel;
    QPointer<QLabel> m_textLabel;
    QPointer<QVBoxLayout> m_layout;
    QIcon m_icon;
    QPixmap m_normalPicture;
    QPixmap m_disabledPicture;
    int m_cornerRadius = 0;
    bool m_focusFrameOff = false;
};

} // namespace TarnLib
