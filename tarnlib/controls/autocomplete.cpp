#include "autocomplete.h"

#include <QCompleter>
#include <QLineEdit>

AutoComplete::AutoComplete(const std::vector<std::wstring> &words, QWidget *widget)
    : m_lineEdit(qobject_cast<QLineEdit *>(widget))
{
    m_words.reserve(static_cast<int>(words.size()));
    for (const std::wstring &word : words)
        m_words.append(QString::fromStdWString(word));
    m_completer = std::make_unique<QCompleter>(m_words);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    if (m_lineEdit)
        m_lineEdit->setCompleter(m_completer.get());
}

// The line edit keeps its completer in a guarded pointer, so deleting it here is safe.
AutoComplete::~AutoComplete() = default;

void AutoComplete::Enable(bool enable)
{
    if (!m_lineEdit)
        return;
    m_lineEdit->setCompleter(enable ? m_completer.get() : nullptr);
}
