/*
 * Tests for the control factory that formfiles::RegisteredControls shares. A table pairs each
 * class name, as a form file writes it, with the control type the created object must report.
 * Create looks the name up exactly, so case and trailing spaces count, and returns a new object
 * each time or an empty pointer when the name is not registered. Register keeps the first creator
 * given for a name, and an exception thrown by a creator passes out of Create to the caller.
 */
#include "formfiles.h"

#include "baseguiobject.h"
#include "baseimpl.h"
#include "button.h"
#include "tarnlibobjectfactory.h"
#include "tarnlibtypes.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

using TarnLib::BaseGUIObject;
using TarnLib::TarnLibObjectFactory;

namespace {

TarnLibObjectFactory &factory()
{
    return formfiles::RegisteredControls();
}

// One table row: the widget class name from the form and the ControlType constant expected from
// GetControlType. QTableWidget and QListWidget both map to ControlListBox, and plain QWidget maps
// to ControlChildDialog.
struct Registration
{
    const char *className;
    int controlType;
};

const Registration registrations[] = {
    {"QScrollArea", TarnLib::ControlScrollArea},
    {"QPushButton", TarnLib::ControlButton},
    {"QLineEdit", TarnLib::ControlEdit},
    {"QPlainTextEdit", TarnLib::ControlMultiLineEdit},
    {"QTextEdit", TarnLib::ControlRichEdit},
    {"QTableWidget", TarnLib::ControlListBox},
    {"QListWidget", TarnLib::ControlListBox},
    {"QCheckBox", TarnLib::ControlCheckBox},
    {"QRadioButton", TarnLib::ControlRadioButton},
    {"QGroupBox", TarnLib::ControlGroupBox},
    {"QComboBox", TarnLib::ControlComboBox},
    {"QLabel", TarnLib::ControlLabel},
    {"QTabWidget", TarnLib::ControlTabView},
    {"QWidget", TarnLib::ControlChildDialog},
    {"QSlider", TarnLib::ControlSlider},
    {"QScrollBar", TarnLib::ControlScrollBar},
    {"QSpinBox", TarnLib::ControlSpinEdit},
    {"QDoubleSpinBox", TarnLib::ControlDoubleSpinEdit},
    {"QStackedWidget", TarnLib::ControlStackedDialog},
    {"QDialogButtonBox", TarnLib::ControlButtonBox},
    {"QTreeView", TarnLib::ControlTreeView},
    {"QSplitter", TarnLib::ControlSplitter},
    {"QDateEdit", TarnLib::ControlDateEdit},
    {"Line", TarnLib::ControlLine},
    {"HyperLinkElement", TarnLib::ControlHyperLinkElement},
    {"DrawElement", TarnLib::ControlDrawElement},
    {"QProgressBar", TarnLib::ControlProgressBar},
    {"QComboBoxFS", TarnLib::ControlComboBoxFS},
};

// A creator whose control class cannot be built.
class ThrowingCreator : public TarnLib::ICreator
{
public:
    // This creator throws on every call, so tests can check that a second registration of a known
    // name is ignored and that an exception from an unknown one is passed on.
    std::shared_ptr<BaseGUIObject> Create() override { throw std::runtime_error("no memory"); }
};

TEST(ObjectFactoryTest, EachRegisteredNameMakesAFreshControlWithoutWidget)
{
    for (const Registration &row : registrations) {
        SCOPED_TRACE(row.className);
        // Two objects per name must be distinct, with separate implementations, and each has a
        // widget with no parent and an empty name until a form is loaded.
        const std::shared_ptr<BaseGUIObject> first = factory().Create(row.className);
        const std::shared_ptr<BaseGUIObject> second = factory().Create(row.className);
        ASSERT_TRUE(first);
        ASSERT_TRUE(second);
        EXPECT_NE(first, second);
        EXPECT_EQ(first->GetControlType(), row.controlType);
        EXPECT_NE(first->GetBaseImpl(), second->GetBaseImpl());
        ASSERT_TRUE(first->GetPlatformWindow());
        EXPECT_EQ(first->GetPlatformWindow()->parent(), nullptr) << "the loader places the widget later";
        EXPECT_TRUE(first->GetName().empty());
    }
}

TEST(ObjectFactoryTest, NamesOutsideTheRegistryMakeNothing)
{
    // These are near misses of registered names: a lowercase spelling, a trailing space, the empty
    // string, and Qt classes absent from the table.
    for (const char *name : {"QDialog", "qpushbutton", "QPushButton ", "", "QFrame", "Dlg"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(factory().Create(name));
    }
}

TEST(ObjectFactoryTest, TheFirstRegistrationOfANameStays)
{
    // QPushButton is already registered, so this throwing creator is ignored and Create still
    // yields a Button.
    factory().Register("QPushButton", std::make_shared<ThrowingCreator>());
    const std::shared_ptr<BaseGUIObject> control = factory().Create("QPushButton");
    EXPECT_TRUE(std::dynamic_pointer_cast<TarnLib::Button>(control));
}

TEST(ObjectFactoryTest, AFailingConstructorReachesTheCaller)
{
    // A new name takes the throwing creator, and its runtime_error reaches the caller of Create
    // unchanged.
    factory().Register("ThrowingTestControl", std::make_shared<ThrowingCreator>());
    EXPECT_THROW(factory().Create("ThrowingTestControl"), std::runtime_error);
}

} // namespace
