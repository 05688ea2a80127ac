/*
 * Builds a dialog with a tab widget and OK and Cancel buttons, and fills its one plug-in tab from
 * the record that the host keeps in preferencePage. When a record exists, the plug-in's create
 * callback gets a container widget; the tab title then comes from tabTitle, or from a page the
 * plug-in placed through the host during create. save runs only on OK and destroy runs when the
 * dialog object is destroyed, and both run only after create has run.
 */
#include "preferencesdialog.h"

#include "hostreader.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

PreferencesDialog::PreferencesDialog(HostReader &host, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
    , m_tabs(new QTabWidget(this))
{
    setWindowTitle(tr("Preferences"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    addPluginPage();
}

PreferencesDialog::~PreferencesDialog()
{
    // Pairs with the create call in addPluginPage, so destroy is never called for a page that was
    // never created.
    if (m_pageCreated)
        m_host.preferencePage->destroy(nullptr);
}

void PreferencesDialog::addPluginPage()
{
    if (!m_host.preferencePage) {
        m_tabs->addTab(new QLabel(tr("No plug-in registered a preference page."), m_tabs), tr("Plug-ins"));
        return;
    }
    auto *container = new QWidget(m_tabs);
    auto *layout = new QVBoxLayout(container);
    // The count is taken before create, so a page the plug-in places during create shows up as
    // growth in placedPages.
    const int placed = m_host.placedPages.size();
    m_host.preferencePage->create(nullptr, container);
    // Set straight after create so that accept and the destructor call back into the plug-in only
    // when a page exists.
    m_pageCreated = true;

    _t_ZS_WideString title;
    m_host.preferencePage->tabTitle(nullptr, &title);
    QString tabTitle = QString::fromStdWString(title.text);
    // A title given when the page was placed wins over the one from tabTitle, unless it is empty.
    if (m_host.placedPages.size() > placed) {
        const HostReader::PlacedPage &page = m_host.placedPages.constLast();
        layout->addWidget(page.page);
        if (!page.title.isEmpty())
            tabTitle = page.title;
    }
    layout->addStretch();
    m_tabs->addTab(container, tabTitle);
}

void PreferencesDialog::accept()
{
    if (m_pageCreated)
        m_host.preferencePage->save(nullptr);
    QDialog::accept();
}
