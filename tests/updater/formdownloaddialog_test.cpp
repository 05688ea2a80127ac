/*
 * Tests that the updater's download-and-install form shipped in the build is the enciphered source
 * form, that the dialog finds each control under its expected name and class, and that it fills
 * its title and version labels. Altered forms, where those labels are missing or of another class,
 * are made by editing the source form's bytes, writing them to a temporary folder and running the
 * external enciphering tool, so those tests need the tool to be built. The tool itself is tested
 * separately: a round trip through the library's decrypter, and refusals that must leave no output
 * file.
 */
#include "ctarndownloadinstalldlg.h"

#include "button.h"
#include "edit.h"
#include "encrypter.h"
#include "label.h"
#include "tarnlibconfig.h"
#include "treeview.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Both paths come from build-time macros, so these tests run only against a configured build tree.
const QString kEncipherProgram = QStringLiteral(ZX_BINARY_DIR "/tools/encipherfile");
const QString kSourceForm = QStringLiteral(ZX_SOURCE_DIR "/updater/dialogs/forms/ctarndownloadinstalldlg.ui");
const std::wstring kFormFile = L"ctarndownloadinstalldlg.ui.zx";

// A missing or unreadable file gives an empty array, which callers treat as failure.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Succeeds only when the file opens and every byte is written; a short write counts as failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The exit status of the enciphering tool, or -1 when it did not run to its end.
int runEncipher(const QStringList &arguments)
{
    QProcess process;
    process.start(kEncipherProgram, arguments);
    // A timeout after 30 seconds or a crash gives -1, which cannot be mistaken for the tool's own
    // statuses 0, 1 and 2 used below.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// The form as the build ships it, found the way the library finds a module's forms when the
// working directory is the updater program's folder.
std::wstring shippedFormPath()
{
    // Sets the library's working directory as a side effect before the lookup, so every dialog
    // built from this path depends on this call running first.
    TarnLib::SetWorkingDirPath(QStringLiteral(ZX_BINARY_DIR "/updater/").toStdWString());
    return TarnLib::GetUiDirPath(L"updater") + kFormFile;
}

std::wstring labelText(const CTarnDownloadInstallDlg &dialog, const std::wstring &name)
{
    TarnLib::Label *label = dialog.GetControlPtr<TarnLib::Label *>(name);
    // The placeholder marks a label that is absent or of another class, so tests can tell that
    // apart from a label with empty text.
    return label ? label->GetText() : L"<no label>";
}

TEST(FormDownloadDialog, ShippedFormIsTheSourceFormEnciphered)
{
    const QByteArray source = readFile(kSourceForm);
    ASSERT_FALSE(source.isEmpty());
    // The decrypted text is compared with the UTF-8 source read as wide text, so editing the
    // source form without re-enciphering it fails here.
    EXPECT_EQ(TarnLib::Encrypter::ReadAndDecryptFile(shippedFormPath()), QString::fromUtf8(source).toStdWString());
}

TEST(FormDownloadDialog, ShippedFormHoldsEveryControlUnderItsNameAndClass)
{
    CTarnDownloadInstallDlg dialog(shippedFormPath(), nullptr);

    struct Control {
        const wchar_t *name;
        // GetControlPtr with the target type returns null both for an absent name and for a
        // control of another class, so one check covers both.
        std::function<bool(const std::wstring &)> hasClass;
    };
    const auto button = [&dialog](const std::wstring &name) {
        return dialog.GetControlPtr<TarnLib::Button *>(name) != nullptr;
    };
    const auto label = [&dialog](const std::wstring &name) {
        return dialog.GetControlPtr<TarnLib::Label *>(name) != nullptr;
    };
    const Control controls[] = {
        {L"btn_close", button},
        {L"btn_download", button},
        {L"lbl_Img", label},
        {L"lbl_title", label},
        {L"lbl_updates_desc", label},
        {L"lbl_version", label},
        {L"lbl_Description", label},
        {L"txt_desc", [&dialog](const std::wstring &name) { return dialog.GetControlPtr<TarnLib::Edit *>(name) != nullptr; }},
        {L"treeView", [&dialog](const std::wstring &name) { return dialog.GetControlPtr<TarnLib::TreeView *>(name) != nullptr; }},
    };
    for (const Control &control : controls)
        EXPECT_TRUE(control.hasClass(control.name)) << QString::fromWCharArray(control.name).toStdString();
}

TEST(FormDownloadDialog, ShowingTheDialogFillsTitleAndVersion)
{
    CTarnDownloadInstallDlg dialog(shippedFormPath(), nullptr);
    // Writing "stale" first shows that showing the dialog overwrites the version label, which must
    // end up empty.
    dialog.GetControlPtr<TarnLib::Label *>(L"lbl_version")->SetText(L"stale");

    std::wstring title;
    std::wstring version;
    // The zero-delay timer fires only once the modal event loop is running, so the labels are read
    // after the dialog filled them; Done ends that loop, without which DoModal would not return.
    QTimer::singleShot(0, [&] {
        title = labelText(dialog, L"lbl_title");
        version = labelText(dialog, L"lbl_version");
        dialog.Done(TarnLib::Dialog::Rejected);
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(title, L"Zelvar PDF Reader");
    EXPECT_EQ(version, L"");
}

// Forms that lack the labels the dialog fills, or hold those names as other controls.
TEST(FormDownloadDialog, FormsWithoutUsableLabelsStillInitialize)
{
    struct Variant {
        const char *description;
        QByteArray from;
        QByteArray to;
        std::wstring expectedTitle;
        std::wstring expectedVersion;
    };
    // Each variant renames a label or changes its class; the untouched label must still be filled
    // as in the shipped form.
    const Variant variants[] = {
        {"no title label", "name=\"lbl_title\"", "name=\"lbl_other\"", L"<no label>", L""},
        {"no version label", "name=\"lbl_version\"", "name=\"lbl_other\"", L"Zelvar PDF Reader", L"<no label>"},
        {"title label is a button", "<widget class=\"QLabel\" name=\"lbl_title\">",
         "<widget class=\"QPushButton\" name=\"lbl_title\">", L"<no label>", L""},
        {"version label is an edit", "<widget class=\"QLabel\" name=\"lbl_version\">",
         "<widget class=\"QLineEdit\" name=\"lbl_version\">", L"Zelvar PDF Reader", L"<no label>"},
    };

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray source = readFile(kSourceForm);
    for (const Variant &variant : variants) {
        SCOPED_TRACE(variant.description);
        QByteArray form = source;
        // Asserting the pattern first keeps a changed source form from silently turning a variant
        // into a no-op.
        ASSERT_TRUE(form.contains(variant.from));
        form.replace(variant.from, variant.to);
        // Each variant reuses both paths, overwriting the previous variant's files.
        const QString plainPath = dir.filePath(QStringLiteral("variant.ui"));
        const QString formPath = dir.filePath(QStringLiteral("variant.ui.zx"));
        ASSERT_TRUE(writeFile(plainPath, form));
        ASSERT_EQ(runEncipher({plainPath, formPath}), 0);

        CTarnDownloadInstallDlg dialog(formPath.toStdWString(), nullptr);
        // Initialization must still succeed, and finding btn_close shows the rest of the form
        // loaded.
        EXPECT_TRUE(dialog.InitializeControls());
        EXPECT_EQ(labelText(dialog, L"lbl_title"), variant.expectedTitle);
        EXPECT_EQ(labelText(dialog, L"lbl_version"), variant.expectedVersion);
        EXPECT_NE(dialog.GetControlPtr<TarnLib::Button *>(L"btn_close"), nullptr);
    }
}

TEST(EncipherTool, WritesAContainerTheLibraryReadsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A byte-order mark, accented Latin letters, a symbol and a character outside the Basic
    // Multilingual Plane cover one-, two-, three- and four-byte UTF-8 sequences.
    const QString text = QStringLiteral("\uFEFF<ui>Gr\u00FC\u00DFe \u2713 \U0001D11E</ui>\n");
    const QString plainPath = dir.filePath(QStringLiteral("plain.ui"));
    const QString containerPath = dir.filePath(QStringLiteral("plain.ui.zx"));
    ASSERT_TRUE(writeFile(plainPath, text.toUtf8()));

    ASSERT_EQ(runEncipher({plainPath, containerPath}), 0);
    EXPECT_EQ(TarnLib::Encrypter::ReadAndDecryptFile(containerPath.toStdWString()), text.toStdWString());
    // Enciphered, not copied.
    EXPECT_FALSE(readFile(containerPath).contains("<ui>"));
}

TEST(EncipherTool, RefusesWhatTheLibraryCouldNotReadAndWritesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString emptyPath = dir.filePath(QStringLiteral("empty.ui"));
    const QString latin1Path = dir.filePath(QStringLiteral("latin1.ui"));
    const QString goodPath = dir.filePath(QStringLiteral("good.ui"));
    ASSERT_TRUE(writeFile(emptyPath, QByteArray()));
    // The bytes \xFC and \xDF are not valid UTF-8; the literal is split so that the hex escape
    // does not swallow the following "e".
    ASSERT_TRUE(writeFile(latin1Path, QByteArray("<ui>Gr\xFC\xDF" "e</ui>")));
    ASSERT_TRUE(writeFile(goodPath, QByteArray("<ui/>")));
    const QString output = dir.filePath(QStringLiteral("out.zx"));

    struct Case {
        const char *description;
        QStringList arguments;
        int status;
        QString output;
    };
    // Usage and file errors are expected to give 2, and input the library could not read gives 1.
    const Case cases[] = {
        {"no arguments", {}, 2, output},
        {"one argument", {goodPath}, 2, output},
        {"missing input", {dir.filePath(QStringLiteral("missing.ui")), output}, 2, output},
        {"empty input", {emptyPath, output}, 1, output},
        {"input not UTF-8", {latin1Path, output}, 1, output},
        {"output folder missing", {goodPath, dir.filePath(QStringLiteral("none/out.zx"))}, 2,
         dir.filePath(QStringLiteral("none/out.zx"))},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.description);
        EXPECT_EQ(runEncipher(test.arguments), test.status);
        // Each case, including those refused before any reading, must leave no file at its output
        // path.
        EXPECT_FALSE(QFile::exists(test.output));
    }
}

} // namespace
