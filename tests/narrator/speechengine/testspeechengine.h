#pragma once

#include <QTextToSpeechEngine>
#include <QTextToSpeechPlugin>

// A deterministic speech engine for tests: it says nothing, records every request in the
// application's property "zxSpeechLog" and finishes an utterance only when a test invokes finish().
// The newest engine is published as the application's property "zxSpeechEngine".
class TestSpeechEngine : public QTextToSpeechEngine
{
    Q_OBJECT

public:
    explicit TestSpeechEngine(QObject *parent);
    ~TestSpeechEngine() override;

    QVector<QLocale> availableLocales() const override;
    QVector<QVoice> availableVoices() const override;
    void say(const QString &text) override;
    void stop() override;
    void pause() override;
    void resume() override;
    double rate() const override { return m_rate; }
    bool setRate(double rate) override;
    double pitch() const override { return m_pitch; }
    bool setPitch(double pitch) override;
    QLocale locale() const override { return m_locale; }
    bool setLocale(const QLocale &locale) override;
    double volume() const override { return m_volume; }
    bool setVolume(double volume) override;
    QVoice voice() const override { return QVoice(); }
    bool setVoice(const QVoice &) override { return false; }
    QTextToSpeech::State state() const override { return m_state; }

    Q_INVOKABLE void finish();

private:
    void record(const QString &entry);
    void setState(QTextToSpeech::State state);

    QTextToSpeech::State m_state = QTextToSpeech::Ready;
    QLocale m_locale{QLocale::English, QLocale::UnitedStates};
    double m_rate = 0.0;
    double m_pitch = 0.0;
    double m_volume = 0.7;
};

class TestSpeechPlugin : public QObject, public QTextToSpeechPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.qt.speech.tts.plugin/5.0" FILE "testspeechengine.json")
    Q_INTERFACES(QTextToSpeechPlugin)

public:
    QTextToSpeechEngine *createTextToSpeechEngine(const QVariantMap &parameters, QObject *parent,
                                                  QString *errorString) const override;
};
