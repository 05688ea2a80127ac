#pragma once

#include <QPointer>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class QCompleter;
class QLineEdit;
class QWidget;

// A word list that completes what is typed into a line edit, case-insensitively. Owns its
// completer: the line edit it is set on does not take it over.
class AutoComplete
{
public:
    // Sets the completer on widget at once when widget is a line edit.
    AutoComplete(const std::vector<std::wstring> &words, QWidget *widget);
    ~AutoComplete();

    AutoComplete(const AutoComplete &) = delete;
    AutoComplete &operator=(const AutoComplete &) = delete;

    // Puts the completer on the line edit, or takes the line edit's completer away.
    void Enable(bool enable);

    QCompleter *Completer() const { return m_completer.get(); }
    const QStringList &Words() const { return m_words; }

private:
    QStringList m_words;
    std::unique_ptr<QCompleter> m_completer;
    QPointer<QLineEdit> m_lineEdit;
};
