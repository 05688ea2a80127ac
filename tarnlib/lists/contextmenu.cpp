/*
 * Builds the library's popup menu on a QMenu. ContextMenu forwards each call to impl, which keeps
 * two records per level: the QMenu's actions, each carrying its id in QAction::data, and
 * m_entries, holding callbacks, flags, pictures and submenus. Ids come from the counter of the
 * root impl, reached through m_parent, so they are unique across the tree. A submenu is a
 * ContextMenu whose impl points back at its parent. Create must come first; before it, every call
 * returns its failure value.
 */
#include "contextmenu.h"

#include "contextmenuqt.h"
#include "tarnlibconfig.h"
#include "tarnlibutils.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace TarnLib {

ContextMenuQt::ContextMenuQt(QWidget *parent)
    : QMenu(parent)
{
    // Collapsible separators let Qt hide repeated, leading and trailing separators.
    setSeparatorsCollapsible(true);
}

namespace {

// One entry of a menu level. Copies share the submenu and the pictures.
struct ItemData
{
    ItemData(const std::wstring &itemText, ContextMenu::Callback itemCallback, int itemFlags)
        : callback(std::move(itemCallback))
        , text(itemText)
        , flags(itemFlags)
    { }
    ItemData(const std::wstring &itemText, ContextMenu::IdCallback itemCallback, int itemFlags)
        : idCallback(std::move(itemCallback))
        , text(itemText)
        , flags(itemFlags)
    { }

    // A plain callback takes precedence; an id callback receives the entry's id, which must be set
    // before the entry is copied into the signal handler.
    void Run() const
    {
        if (callback)
            callback();
        else if (idCallback)
            idCallback(id);
    }

    ContextMenu::Callback callback;
    ContextMenu::IdCallback idCallback;
    std::wstring text;
    int flags = 0;
    // Held by shared pointers, so the handler's copy and m_entries share one submenu and one set
    // of pictures.
    std::shared_ptr<ContextMenu> submenu;
    int id = -1;
    std::shared_ptr<QImage> checkedPicture;
    std::shared_ptr<QImage> uncheckedPicture;
};

// Only Int data matches, so actions without an id never match.
bool carriesId(const QAction *action, int id)
{
    const QVariant data = action->data();
    return data.userType() == QMetaType::Int && data.toInt() == id;
}

} // namespace

class ContextMenu::impl
{
public:
    explicit impl(QWidget *parent)
        : m_menu(new ContextMenuQt(parent))
    { }

    // Submenus still held elsewhere lose their parent pointer, so their GetNextID never walks into
    // this freed impl.
    ~impl()
    {
        // A submenu that outlives this menu becomes a root with its own counter.
        for (const ItemData &entry : m_entries)
            detachSubmenu(entry);
    }

    // Counts every QAction of this level, so separators and submenu actions are included.
    int Count() const { return m_menu ? m_menu->actions().size() : -1; }

    int InsertItem(int index, ItemData &entry)
    {
        // A text already used on this level is rejected. Separators store empty text, so once a
        // separator exists, an item with empty text fails.
        if (!m_menu || index < 0 || hasText(entry.text))
            return -1;
        auto *action = new QAction(QString::fromStdWString(entry.text), m_menu);
        // The id is assigned before handlerEntry is copied, so the id callback receives the right
        // value.
        entry.id = GetNextID();
        action->setData(entry.id);
        if (entry.flags & Checkable) {
            action->setCheckable(true);
            action->setChecked(entry.flags & Checked);
        }
        // An index past the last action appends.
        insertAction(index, action);
        // The handler owns its copy of the entry, so later changes to m_entries cannot leave it
        // dangling. With DirectConnection, it runs at once inside triggered, during exec.
        const ItemData handlerEntry = entry;
        QObject::connect(
            action, &QAction::triggered, action, [handlerEntry](bool) { handlerEntry.Run(); },
            Qt::DirectConnection);
        insertEntry(index, entry);
        return entry.id;
    }

    int InsertSeparator(int index)
    {
        if (!m_menu || index < 0)
            return -1;
        // The separator goes before the action at the index, or is appended when there is none.
        QAction *before = actionAt(index);
        QAction *separator = before ? m_menu->insertSeparator(before) : m_menu->addSeparator();
        if (!separator)
            return -1;
        // Separators get an entry with empty text and no callback, so id lookups and removals
        // treat them like items.
        ItemData entry(std::wstring(), Callback(), 0);
        entry.id = GetNextID();
        separator->setData(entry.id);
        insertEntry(index, entry);
        return entry.id;
    }

    // index -1 appends; any other index must name an existing action.
    std::shared_ptr<ContextMenu> CreateSubmenu(int index, const std::wstring &text)
    {
        if (!m_menu)
            return {};
        QAction *before = index < 0 ? nullptr : actionAt(index);
        if (index >= 0 && !before)
            return {};
        auto submenu = std::make_shared<ContextMenu>();
        // The submenu is a full ContextMenu whose widget is a child of this level's QMenu.
        submenu->Create(TarnLibUtils::GetHandleFromWndPtr(m_menu));
        impl *subImpl = submenu->m_impl.get();
        if (!subImpl || !subImpl->m_menu)
            return {};
        // The parent link makes the submenu take its ids from the root counter.
        subImpl->m_parent = this;
        QAction *action = before ? m_menu->insertMenu(before, subImpl->m_menu) : m_menu->addMenu(subImpl->m_menu);
        if (!action)
            return {};
        action->setText(QString::fromStdWString(text));
        ItemData entry(text, Callback(), 0);
        entry.submenu = submenu;
        entry.id = GetNextID();
        action->setData(entry.id);
        // An appended submenu's entry goes to the end of m_entries.
        insertEntry(before ? index : static_cast<int>(m_entries.size()), entry);
        return submenu;
    }

    bool RemoveItem(int id)
    {
        if (!m_menu)
            return false;
        // A match on this level removes the action, then searches the entry tree for the record.
        const QList<QAction *> actions = m_menu->actions();
        for (QAction *action : actions) {
            if (!carriesId(action, id))
                continue;
            // The action stays a child of the menu widget: a running popup may still hand it back.
            m_menu->removeAction(action);
            RemoveRecursiveFromInternalData(id);
            return true;
        }
        // Otherwise each submenu is tried in turn; any_of stops at the first one that removes the
        // id.
        return std::any_of(m_entries.begin(), m_entries.end(), [id](const ItemData &entry) {
            return entry.submenu && entry.submenu->m_impl && entry.submenu->m_impl->RemoveItem(id);
        });
    }

    bool RemoveRecursiveFromInternalData(int id)
    {
        // stable_partition moves matching entries to the end while keeping the order of the
        // others. Their submenus are detached before erase drops the shared pointers.
        const auto removed = std::stable_partition(m_entries.begin(), m_entries.end(),
                                                   [id](const ItemData &entry) { return entry.id != id; });
        if (removed != m_entries.end()) {
            std::for_each(removed, m_entries.end(), detachSubmenu);
            m_entries.erase(removed, m_entries.end());
            return true;
        }
        return std::any_of(m_entries.begin(), m_entries.end(), [id](const ItemData &entry) {
            return entry.submenu && entry.submenu->m_impl
                && entry.submenu->m_impl->RemoveRecursiveFromInternalData(id);
        });
    }

    // The search is depth-first: this level's actions first, then each submenu in entry order.
    QAction *GetMenuItemAction(int id) const
    {
        if (id < 0 || !m_menu)
            return nullptr;
        const QList<QAction *> actions = m_menu->actions();
        for (QAction *action : actions) {
            if (carriesId(action, id))
                return action;
        }
        for (const ItemData &entry : m_entries) {
            if (!entry.submenu || !entry.submenu->m_impl)
                continue;
            if (QAction *action = entry.submenu->m_impl->GetMenuItemAction(id))
                return action;
        }
        return nullptr;
    }

    ItemData *GetItemDataByID(int id)
    {
        for (ItemData &entry : m_entries) {
            if (entry.id == id)
                return &entry;
        }
        for (ItemData &entry : m_entries) {
            if (!entry.submenu || !entry.submenu->m_impl)
                continue;
            if (ItemData *found = entry.submenu->m_impl->GetItemDataByID(id))
                return found;
        }
        return nullptr;
    }

    // Only this level's actions are searched.
    int GetMenuItemIndex(int id) const
    {
        if (id < 0 || !m_menu)
            return -1;
        const QList<QAction *> actions = m_menu->actions();
        for (int i = 0; i < actions.size(); ++i) {
            if (carriesId(actions.at(i), id))
                return i;
        }
        return -1;
    }

    // Returns -1 for an index out of range or an action without Int data.
    int GetMenuItemID(int index) const
    {
        QAction *action = actionAt(index);
        if (!action || action->data().userType() != QMetaType::Int)
            return -1;
        return action->data().toInt();
    }

    int GetItemFlags(int id) const
    {
        const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                        [id](const ItemData &entry) { return entry.id == id; });
        return found == m_entries.end() ? 0 : found->flags;
    }

    bool CheckItem(int id, bool check)
    {
        // Searches the whole tree, then refreshes the icon so that the picture for the new state
        // shows.
        QAction *action = GetMenuItemAction(id);
        if (!action || !action->isCheckable())
            return false;
        action->setChecked(check);
        RefreshActionImage(action);
        return true;
    }

    // A submenu entry adds its children's ids but never its own; the result follows menu order,
    // depth-first.
    std::list<int> ItemsWithFlag(int flag) const
    {
        std::list<int> ids;
        for (const ItemData &entry : m_entries) {
            if (entry.submenu) {
                if (entry.submenu->m_impl)
                    ids.splice(ids.end(), entry.submenu->m_impl->ItemsWithFlag(flag));
            } else if (entry.flags & flag) {
                ids.push_back(entry.id);
            }
        }
        return ids;
    }

    std::list<int> ItemsChecked() const
    {
        // Starts from the checkable ids, then drops those whose action is gone or not checked now.
        std::list<int> ids = ItemsWithFlag(Checkable);
        ids.remove_if([this](int id) {
            const QAction *action = GetMenuItemAction(id);
            return !action || !action->isChecked();
        });
        return ids;
    }

    void AddPictureToItem(int id, const QImage &image, bool checkedState)
    {
        QAction *action = GetMenuItemAction(id);
        ItemData *entry = GetItemDataByID(id);
        // Both the action and the entry must exist; a null image, such as one that failed to load,
        // is ignored.
        if (!action || !entry || image.isNull())
            return;
        SetPictureData(*entry, action, image, checkedState);
        m_menu->repaint();
    }

    void ShowPopup(const QPoint &position)
    {
        if (!m_menu)
            return;
        // A chosen item's callback may destroy this menu while the popup runs.
        const std::weak_ptr<char> alive = m_alive;
        // exec blocks until the menu closes and returns the chosen action or null.
        QAction *chosen = m_menu->exec(position);
        // If a callback destroyed this impl during exec, the weak pointer has expired and no
        // member is touched.
        if (alive.expired() || !chosen)
            return;
        // Triggering a checkable action toggles it, so its icon is matched to the new state.
        RefreshActionImage(chosen);
    }

    void HidePopup()
    {
        if (m_menu)
            m_menu->close();
    }

private:
    static void detachSubmenu(const ItemData &entry)
    {
        if (entry.submenu && entry.submenu->m_impl)
            entry.submenu->m_impl->m_parent = nullptr;
    }

    // Only the first picture of each state is stored. The checked picture is shown only while the
    // action is checkable and checked; the unchecked picture becomes the icon at once.
    static void SetPictureData(ItemData &entry, QAction *action, const QImage &image, bool checkedState)
    {
        if (checkedState) {
            if (!entry.checkedPicture)
                entry.checkedPicture = std::make_shared<QImage>(image);
            if (action->isCheckable() && action->isChecked())
                action->setIcon(QIcon(QPixmap::fromImage(*entry.checkedPicture)));
            return;
        }
        if (!entry.uncheckedPicture)
            entry.uncheckedPicture = std::make_shared<QImage>(image);
        action->setIcon(QIcon(QPixmap::fromImage(*entry.uncheckedPicture)));
    }

    void RefreshActionImage(QAction *action)
    {
        if (action->data().userType() != QMetaType::Int)
            return;
        const ItemData *entry = GetItemDataByID(action->data().toInt());
        if (!entry)
            return;
        // Chooses the picture by the current state; with no picture for that state, the current
        // icon stays.
        const std::shared_ptr<QImage> &picture = action->isChecked() ? entry->checkedPicture
                                                                     : entry->uncheckedPicture;
        if (picture && !picture->isNull())
            action->setIcon(QIcon(QPixmap::fromImage(*picture)));
    }

    // Ids come from the root's counter: a root that has handed out 0 and 1 gives a new submenu
    // item id 2.
    int GetNextID()
    {
        impl *root = this;
        while (root->m_parent)
            root = root->m_parent;
        return root->m_idCounter++;
    }

    // Only this level's entries are compared.
    bool hasText(const std::wstring &text) const
    {
        return std::any_of(m_entries.begin(), m_entries.end(),
                           [&text](const ItemData &entry) { return entry.text == text; });
    }

    QAction *actionAt(int index) const
    {
        if (!m_menu || index < 0)
            return nullptr;
        const QList<QAction *> actions = m_menu->actions();
        return index < actions.size() ? actions.at(index) : nullptr;
    }

    void insertAction(int index, QAction *action)
    {
        if (QAction *before = actionAt(index))
            m_menu->insertAction(before, action);
        else
            m_menu->addAction(action);
    }

    void insertEntry(int index, const ItemData &entry)
    {
        // An index beyond the end appends, e.g. 3 entries and index 7 give position 3.
        const auto position = std::min(static_cast<std::size_t>(index), m_entries.size());
        m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(position), entry);
    }

    // QPointer becomes null if Qt deletes the widget, which is why every method checks m_menu.
    QPointer<ContextMenuQt> m_menu;
    std::vector<ItemData> m_entries;
    impl *m_parent = nullptr;
    int m_idCounter = 0;
    // Serves only as a lifetime token for ShowPopup's weak pointer.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};

ContextMenu::ContextMenu() = default;

ContextMenu::~ContextMenu() = default;

bool ContextMenu::Create(QWidget *parent)
{
    if (!parent)
        return false;
    m_impl = std::make_unique<impl>(TarnLibUtils::GetWndPtrFromHandle(parent));
    return true;
}

void ContextMenu::Show(bool show)
{
    if (!m_impl)
        return;
    if (show)
        m_impl->ShowPopup(QCursor::pos());
    else
        m_impl->HidePopup();
}

void ContextMenu::Show(int x, int y)
{
    if (m_impl)
        m_impl->ShowPopup(QPoint(x, y));
}

int ContextMenu::AddItem(const std::wstring &text, Callback callback, int flags)
{
    // Count() is the position after every action; before Create it is -1, and InsertItem fails on
    // the missing impl.
    return InsertItem(Count(), text, std::move(callback), flags);
}

int ContextMenu::AddItem(const std::wstring &text, IdCallback callback, int flags)
{
    return InsertItem(Count(), text, std::move(callback), flags);
}

int ContextMenu::InsertItem(int index, const std::wstring &text, Callback callback, int flags)
{
    // An empty callback is rejected, so every item has something to run.
    if (!m_impl || !callback)
        return -1;
    ItemData entry(text, std::move(callback), flags);
    return m_impl->InsertItem(index, entry);
}

int ContextMenu::InsertItem(int index, const std::wstring &text, IdCallback callback, int flags)
{
    if (!m_impl || !callback)
        return -1;
    ItemData entry(text, std::move(callback), flags);
    return m_impl->InsertItem(index, entry);
}

int ContextMenu::AddSeparator()
{
    return InsertSeparator(Count());
}

int ContextMenu::InsertSeparator(int index)
{
    return m_impl ? m_impl->InsertSeparator(index) : -1;
}

bool ContextMenu::RemoveItem(int id)
{
    return m_impl && m_impl->RemoveItem(id);
}

bool ContextMenu::EnableItem(int id, bool enable, bool)
{
    QAction *action = m_impl ? m_impl->GetMenuItemAction(id) : nullptr;
    if (!action)
        return false;
    action->setEnabled(enable);
    return true;
}

bool ContextMenu::IsEnabledItem(int id)
{
    const QAction *action = m_impl ? m_impl->GetMenuItemAction(id) : nullptr;
    return action && action->isEnabled();
}

int ContextMenu::Count()
{
    return m_impl ? m_impl->Count() : -1;
}

int ContextMenu::GetMenuItemIndex(int id)
{
    return m_impl ? m_impl->GetMenuItemIndex(id) : -1;
}

int ContextMenu::GetMenuItemID(int index)
{
    return m_impl ? m_impl->GetMenuItemID(index) : -1;
}

bool ContextMenu::CheckItem(int id, bool check)
{
    return m_impl && m_impl->CheckItem(id, check);
}

bool ContextMenu::IsCheckedItem(int id)
{
    const QAction *action = m_impl ? m_impl->GetMenuItemAction(id) : nullptr;
    return action && action->isChecked();
}

void ContextMenu::AddPictureToItem(int id, const std::wstring &path, bool checkedState, int, BitmapType)
{
    if (m_impl)
        m_impl->AddPictureToItem(id, QImage(QString::fromStdWString(path)), checkedState);
}

void ContextMenu::AddPictureToItem(int id, const unsigned char *data, int length, ImageTypes, int, BitmapType,
                                   bool checkedState)
{
    if (!m_impl || !data || length <= 0)
        return;
    QImage image;
    // loadFromData detects the format from the bytes; the image type argument is not used. A
    // failed load leaves a null image, which is then ignored.
    image.loadFromData(data, length);
    m_impl->AddPictureToItem(id, image, checkedState);
}

std::shared_ptr<ContextMenu> ContextMenu::AddSubmenu(const std::wstring &text)
{
    // Index -1 makes CreateSubmenu append.
    return m_impl ? m_impl->CreateSubmenu(-1, text) : nullptr;
}

std::shared_ptr<ContextMenu> ContextMenu::InsertSubmenu(int index, const std::wstring &text)
{
    // A negative index is rejected here so that it does not turn into an append.
    if (!m_impl || index < 0)
        return nullptr;
    return m_impl->CreateSubmenu(index, text);
}

std::list<int> ContextMenu::ItemsDisabledIfReadOnly()
{
    return m_impl ? m_impl->ItemsWithFlag(DisabledIfReadOnly) : std::list<int>();
}

std::list<int> ContextMenu::ItemsDisabledIfEmptyClipBoard()
{
    return m_impl ? m_impl->ItemsWithFlag(DisabledIfEmptyClipBoard) : std::list<int>();
}

std::list<int> ContextMenu::ItemsCheckable()
{
    return m_impl ? m_impl->ItemsWithFlag(Checkable) : std::list<int>();
}

std::list<int> ContextMenu::ItemsChecked()
{
    return m_impl ? m_impl->ItemsChecked() : std::list<int>();
}

int ContextMenu::GetItemFlags(int id)
{
    return m_impl ? m_impl->GetItemFlags(id) : 0;
}

SkinManager &ContextMenu::GetSkinManager()
{
    return GetGlobalSkinManager();
}

} // namespace TarnLib
