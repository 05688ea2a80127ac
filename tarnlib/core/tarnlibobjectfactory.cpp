#include "tarnlibobjectfactory.h"

#include "baseguiobject.h"
#include "button.h"
#include "buttonbox.h"
#include "checkbox.h"
#include "childdialog.h"
#include "combobox.h"
#include "comboboxfs.h"
#include "dateedit.h"
#include "doublespinedit.h"
#include "drawelement.h"
#include "edit.h"
#include "groupbox.h"
#include "hyperlinkelement.h"
#include "label.h"
#include "line.h"
#include "listbox.h"
#include "multilineedit.h"
#include "progressbar.h"
#include "radiobutton.h"
#include "richedit.h"
#include "scrollarea.h"
#include "scrollbar.h"
#include "slider.h"
#include "spinedit.h"
#include "splitter.h"
#include "stackeddialog.h"
#include "tabview.h"
#include "treeview.h"

namespace TarnLib {

TarnLibObjectFactory *TarnLibObjectFactory::Instance()
{
    static TarnLibObjectFactory factory;
    return &factory;
}

void TarnLibObjectFactory::Register(std::string className, std::shared_ptr<ICreator> creator)
{
    m_creators.emplace(std::move(className), std::move(creator));
}

std::shared_ptr<BaseGUIObject> TarnLibObjectFactory::Create(std::string className)
{
    const auto found = m_creators.find(className);
    if (found == m_creators.end())
        return {};
    return found->second->Create();
}

namespace {

template<typename T>
void registerControl(const char *className)
{
    TarnLibObjectFactory::Instance()->Register(className, std::make_shared<Creator<T>>());
}

} // namespace

void RegisterTarnLibControls()
{
    registerControl<ScrollArea>("QScrollArea");
    registerControl<Button>("QPushButton");
    registerControl<Edit>("QLineEdit");
    registerControl<MultiLineEdit>("QPlainTextEdit");
    registerControl<RichEdit>("QTextEdit");
    registerControl<ListBox>("QTableWidget");
    registerControl<ListBox>("QListWidget");
    registerControl<CheckBox>("QCheckBox");
    registerControl<RadioButton>("QRadioButton");
    registerControl<GroupBox>("QGroupBox");
    registerControl<ComboBox>("QComboBox");
    registerControl<Label>("QLabel");
    registerControl<TabView>("QTabWidget");
    registerControl<ChildDialog>("QWidget");
    registerControl<Slider>("QSlider");
    registerControl<ScrollBar>("QScrollBar");
    registerControl<SpinEdit>("QSpinBox");
    registerControl<DoubleSpinEdit>("QDoubleSpinBox");
    registerControl<StackedDialog>("QStackedWidget");
    registerControl<ButtonBox>("QDialogButtonBox");
    registerControl<TreeView>("QTreeView");
    registerControl<Splitter>("QSplitter");
    registerControl<DateEdit>("QDateEdit");
    registerControl<Line>("Line");
    registerControl<HyperLinkElement>("HyperLinkElement");
    registerControl<DrawElement>("DrawElement");
    registerControl<ProgressBar>("QProgressBar");
    registerControl<ComboBoxFS>("QComboBoxFS");
}

} // namespace TarnLib
