/*
 * Implements the recording test engine and the plug-in that creates it. Requests reach the log
 * through record(). State changes go through setState(): say() moves to Speaking, pause() and
 * resume() move between Speaking and Paused, and stop() or finish() return to Ready. The
 * application property holding the engine is cleared only by the engine it still points at.
 */
#include "testspeechengine.h"

#include <QCoreApplication>
#include <QVariant>

TestSpeechEngine::TestSpeechEngine(QObject *parent)
    : QTextToSpeechEngine(parent)
{
    qApp->setProperty("zxSpeechEngine", QVariant::fromValue<QObject *>(this));
    record(QStringLiteral("create"));
}

TestSpeechEngine::~TestSpeechEngine()
{
    // The qApp check covers an engine destroyed after the application object. The pointer
    // comparison keeps a newer engine's entry when an older engine dies later.
    if (qApp && qApp->property("zxSpeechEngine").value<QObject *>() == this)
        qApp->setProperty("zxSpeechEngine", QVariant());
}

QVector<QLocale> TestSpeechEngine::availableLocales() const
{
    return {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
            QLocale(QLocale::English, QLocale::UnitedKingdom)};
}

QVector<QVoice> TestSpeechEngine::availableVoices() const
{
    // No voices are offered, which matches voice() returning an empty QVoice and setVoice()
    // refusing every voice.
    return {};
}

void TestSpeechEngine::record(const QString &entry)
{
    if (!qApp)
        return;
    // The list is read, extended and stored back whole because the property holds a QVariant copy.
    // With no property yet, toStringList() gives an empty list, so the first entry starts the log.
    QStringList log = qApp->property("zxSpeechLog").toStringList();
    log << entry;
    qApp->setProperty("zxSpeechLog", log);
}

void TestSpeechEngine::setState(QTextToSpeech::State state)
{
    // A repeated state emits nothing. Two stop() calls in a row are both logged but give at most
    // one stateChanged.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void TestSpeechEngine::say(const QString &text)
{
    record(QStringLiteral("say:") + text);
    setState(QTextToSpeech::Speaking);
}

void TestSpeechEngine::stop()
{
    record(QStringLiteral("stop"));
    setState(QTextToSpeech::Ready);
}

void TestSpeechEngine::pause()
{
    record(QStringLiteral("pause"));
    // A pause is logged even when nothing is speaking, but it changes the state only from
    // Speaking.
    if (m_state == QTextToSpeech::Speaking)
        setState(QTextToSpeech::Paused);
}

void TestSpeechEngine::resume()
{
    record(QStringLiteral("resume"));
    if (m_state == QTextToSpeech::Paused)
        setState(QTextToSpeech::Speaking);
}

bool TestSpeechEngine::setRate(double rate)
{
    // QString::arg formats the double in its shortest form, e.g. 1.5 gives "rate:1.5" and 0.0
    // gives "rate:0".
    record(QStringLiteral("rate:%1").arg(rate));
    m_rate = rate;
    return true;
}

bool TestSpeechEngine::setPitch(double pitch)
{
    record(QStringLiteral("pitch:%1").arg(pitch));
    m_pitch = pitch;
    return true;
}

bool TestSpeechEngine::setLocale(const QLocale &locale)
{
    record(QStringLiteral("locale:") + locale.name());
    m_locale = locale;
    return true;
}

bool TestSpeechEngine::setVolume(double volume)
{
    record(QStringLiteral("volume:%1").arg(volume));
    m_volume = volume;
    return true;
}

void TestSpeechEngine::finish()
{
    // Ends the current utterance as completed speech would; from Ready it emits nothing.
    setState(QTextToSpeech::Ready);
}

QTextToSpeechEngine *TestSpeechPlugin::createTextToSpeechEngine(const QVariantMap &, QObject *parent,
                                                                QString *) const
{
    // The parameters and the error string are ignored, and creation never fails.
    return new TestSpeechEngine(parent);
}
