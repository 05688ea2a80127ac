#pragma once

#include "cspeechdatamgr.h"

#include <QObject>
#include <QPointer>
#include <QTextToSpeech>

#include <map>
#include <memory>

class CSpeakMgr;
class CSpeechData;
class QAction;
class QMenu;
class QSlider;
class QWidgetAction;
struct _t_ZR_Document;

// The read-aloud elements of one host main window's ribbon.
struct ReadMenuElements
{
    QPointer<QAction> readAction;
    QPointer<QMenu> readMenu;
    QPointer<QMenu> readSubMenu;
    QPointer<QMenu> rateMenu;
    QPointer<QMenu> volumeMenu;
    QPointer<QAction> activeAction;
    QPointer<QAction> pageAction;
    QPointer<QAction> docAction;
    QPointer<QAction> stopAction;
    QPointer<QAction> pauseAction;
    QPointer<QSlider> rateSlider;
    QPointer<QSlider> volumeSlider;
    QPointer<QWidgetAction> rateWidgetAction;
    QPointer<QWidgetAction> volumeWidgetAction;
};

// The plug-in's application object: owns the settings, the reading engine and the current speech
// engine, and builds and keeps the read-aloud menu of each host main window.
class CSpeechApp : public QObject
{
    Q_OBJECT

public:
    CSpeechApp();
    ~CSpeechApp() override;

    // Store a step in the settings record and as the working value.
    void SetVolume(int volume);
    void SetSpeed(int speed);
    void SetPitch(int pitch);
    // Apply the working value to the current speech engine.
    void SetVolume();
    void SetSpeed();
    void SetPitch();
    void SetVoice();
    void SetSpSpeech(QTextToSpeech *speech);
    QString ConstructToolTip(const QString &title, const QString &text) const;
    void createUI();

    // The elements of the host's current main window (an empty entry when none were built).
    ReadMenuElements &CurrentElements();

    CSpeechDataMgr &GetSpeechDataMgr() { return m_speechDataMgr; }
    CSpeechData *GetSpeechData() const { return m_pSpeechData.get(); }
    CSpeakMgr *GetSpeakMgr() const { return m_pSpeakMgr.get(); }
    QTextToSpeech *GetSpeech() const { return m_pSpeech; }
    _t_ZR_Document *GetCurDoc() const { return m_pCurDoc; }
    void SetCurDoc(_t_ZR_Document *document) { m_pCurDoc = document; }
    int GetPageIndex() const { return m_nPageIndex; }
    int GetPagesLeft() const { return m_nPagesLeft; }
    void SetPagePosition(int pagesLeft, int index);
    int GetVolume() const { return m_nVolume; }
    int GetSpeed() const { return m_nSpeed; }
    int GetPitch() const { return m_nPitch; }

public slots:
    void OnAppearanceChange();
    void OnUpdateSlot();
    void stateChanged(QTextToSpeech::State state);

private:
    void decorate(QWidget *window, QAction *readAction);
    void applyMenuStyle(const ReadMenuElements &elements, bool dark) const;
    void connectCommands(const ReadMenuElements &elements);

    CSpeechDataMgr m_speechDataMgr;
    std::unique_ptr<CSpeechData> m_pSpeechData;
    std::map<QWidget *, ReadMenuElements> m_elements;
    int m_nPageIndex = 0;
    int m_nPagesLeft = 0;
    std::unique_ptr<CSpeakMgr> m_pSpeakMgr;
    QTextToSpeech *m_pSpeech = nullptr;
    _t_ZR_Document *m_pCurDoc = nullptr;
    int m_nVolume = 10;
    int m_nPitch = 5;
    int m_nSpeed = 5;
};

extern Q_DECL_EXPORT CSpeechApp theApp;
