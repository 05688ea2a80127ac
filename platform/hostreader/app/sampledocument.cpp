/*
 * Builds the runnable host's sample document. It asks the host for a document with one page per
 * entry of kPages, sets each page's text to the translated string and attaches a single comment to
 * the third page. The strings are only marked with QT_TRANSLATE_NOOP, which leaves them as plain
 * literals. They are translated when the document is built, through QCoreApplication::translate
 * with the same "SampleDocument" context.
 */
#include "sampledocument.h"

#include "hostreader.h"

#include <QCoreApplication>

#include <iterator>

namespace {

// Text before the first blank line of each entry becomes the page heading in PageView.
const char *const kPages[] = {
    QT_TRANSLATE_NOOP("SampleDocument",
                      "Welcome to the narrator.\n\nThis sample document has five pages. Open the Read menu on the "
                      "View page of the ribbon and choose Read Current Page to hear this page, or Read from "
                      "Current Page to hear the document to its end."),
    QT_TRANSLATE_NOOP("SampleDocument",
                      "Page two.\n\nThe narrator asks the reader for the text of each page and speaks it as one "
                      "utterance. When the speech engine is done with a page, the next one follows."),
    QT_TRANSLATE_NOOP("SampleDocument",
                      "Page three.\n\nThis page carries a comment. Unless the preference for reading comments is "
                      "off, the comment is spoken after the page text."),
    QT_TRANSLATE_NOOP("SampleDocument",
                      "Page four.\n\nRate and volume are on the Read menu; voice and pitch are on the Speech page "
                      "of the preferences. Pause and resume keep the place on the page."),
    QT_TRANSLATE_NOOP("SampleDocument",
                      "The last page.\n\nClosing the document, or stopping, ends the reading. Thank you for "
                      "listening."),
};

} // namespace

_t_ZR_Document *addSampleDocument(HostReader &host)
{
    // The page count follows the array, so adding an entry adds a page.
    const int pageCount = static_cast<int>(std::size(kPages));
    _t_ZR_Document *document = host.addDocument(pageCount);
    for (int index = 0; index < pageCount; ++index)
        document->page(index).text = QCoreApplication::translate("SampleDocument", kPages[index]);
    // Index 2 is the third page, which its own text describes as carrying a comment; this needs at
    // least three entries in kPages.
    document->page(2).addAnnotation(QCoreApplication::translate("SampleDocument", "A comment on page three."));
    return document;
}
