// SPDX-License-Identifier: MIT
// Accessible names, descriptions and relations of controls, read back
// through the toolkit's accessibility layer (ATK) on real widgets.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "forms/form.h"
#include "forms/gtk/widgets.h"
#include "forms/std_controls.h"
#include "tests/forms/gui_support.h"

namespace {

using forms::AccessibleRelation;

// Every test starts from a form made without a layout and three controls on it, sets names,
// descriptions or relations through the controls' own methods, and reads the outcome back. Some
// checks ask the controls themselves, others go down to the ATK object of the widget, so that both
// views have to agree. The controls belong to form_, which is why the fixture holds them as plain
// pointers and never deletes them.
class ControlAccessibility : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<forms::Form>(nullptr);
    form_->CreateNew();
    label_ = Place(new forms::Label(form_.get()));
    edit_ = Place(new forms::Edit(form_.get()));
    button_ = Place(new forms::BitBtn(form_.get()));
  }

  // The constructor argument gives a control its owner only. The parent is a separate link and has
  // to be set before the control sits on the form.
  template <class T>
  T* Place(T* control) {
    control->SetParent(form_.get());
    return control;
  }

  // How many targets the control's relation of that ATK type has.
  static int TargetCount(const forms::Control& control, AtkRelationType type) {
    // The relation set comes back with a reference of its own, which the g_object_unref below
    // gives up. The accessible object is only borrowed from the widget and is not released.
    AtkRelationSet* set =
        atk_object_ref_relation_set(gtk_widget_get_accessible(forms::gtk::WidgetOf(control)));
    AtkRelation* relation = atk_relation_set_get_relation_by_type(set, type);
    // A relation type that the set does not hold yields null and counts as 0. The target array
    // belongs to the relation, so its length is read before the set is released.
    const int count =
        relation != nullptr ? static_cast<int>(atk_relation_get_target(relation)->len) : 0;
    g_object_unref(set);
    return count;
  }

  std::unique_ptr<forms::Form> form_;
  forms::Label* label_ = nullptr;
  forms::Edit* edit_ = nullptr;
  forms::BitBtn* button_ = nullptr;
};

TEST_F(ControlAccessibility, LabelledByAddsBothDirectionsAndNothingElse) {
  edit_->SetLabelledBy(*label_);
  struct Case {
    const forms::Control* from;
    const forms::Control* to;
    AccessibleRelation relation;
    bool expected;
  };
  // One call has to make the first two rows true. The others look for side effects: the same pair
  // in the wrong direction, another relation type, and the button that took no part.
  const Case cases[] = {
      {edit_, label_, AccessibleRelation::LabelledBy, true},
      {label_, edit_, AccessibleRelation::LabelFor, true},
      {edit_, label_, AccessibleRelation::LabelFor, false},
      {label_, edit_, AccessibleRelation::LabelledBy, false},
      {edit_, label_, AccessibleRelation::DescribedBy, false},
      {button_, label_, AccessibleRelation::LabelledBy, false},
      {label_, button_, AccessibleRelation::LabelFor, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.from->HasAccessibleRelation(c.relation, *c.to), c.expected)
        << c.from->ClassName() << " -> " << c.to->ClassName() << " "
        << static_cast<int>(c.relation);
  }
}

TEST_F(ControlAccessibility, RelationsMapToTheirAtkTypesAndAreNotRepeated) {
  struct Case {
    AccessibleRelation relation;
    AtkRelationType atk;
  };
  const Case cases[] = {
      {AccessibleRelation::LabelFor, ATK_RELATION_LABEL_FOR},
      {AccessibleRelation::LabelledBy, ATK_RELATION_LABELLED_BY},
      {AccessibleRelation::DescriptionFor, ATK_RELATION_DESCRIPTION_FOR},
      {AccessibleRelation::DescribedBy, ATK_RELATION_DESCRIBED_BY},
  };
  // The button keeps the relations of earlier rows, but each row counts its own ATK type. The
  // count is therefore 1 after two equal additions and 2 after the edit joins the label.
  for (const Case& c : cases) {
    button_->AddAccessibleRelation(c.relation, *label_);
    button_->AddAccessibleRelation(c.relation, *label_);
    EXPECT_EQ(TargetCount(*button_, c.atk), 1) << c.atk;
    button_->AddAccessibleRelation(c.relation, *edit_);
    EXPECT_EQ(TargetCount(*button_, c.atk), 2) << c.atk;
    EXPECT_TRUE(button_->HasAccessibleRelation(c.relation, *edit_));
  }
}

TEST_F(ControlAccessibility, NameAndDescriptionAreSetAndTheNameCanBeDropped) {
  const std::string own_name = button_->AccessibleName();
  button_->SetAccessibleName("Закрыть");
  EXPECT_EQ(button_->AccessibleName(), "Закрыть");
  EXPECT_STREQ(atk_object_get_name(gtk_widget_get_accessible(forms::gtk::WidgetOf(button_))),
               "Закрыть");
  button_->SetAccessibleName("Close");
  EXPECT_EQ(button_->AccessibleName(), "Close");
  button_->SetAccessibleName("");
  EXPECT_EQ(button_->AccessibleName(), own_name);

  label_->SetAccessibleDescription("МЛТ-0.125 (d = 1.7 мм) Кол-во витков");
  EXPECT_EQ(label_->AccessibleDescription(), "МЛТ-0.125 (d = 1.7 мм) Кол-во витков");
  EXPECT_EQ(edit_->AccessibleDescription(), "");
}

#if GTK_CHECK_VERSION(3, 0, 0)
// An assistive technology's request that makes the program open a modal
// window (a click on "?", a text whose change shows an error box) must be
// answered before the window closes: the click and the change event run
// just after the request, from the event loop. GTK+ 2 has accessible
// actions and texts only with its accessibility module (gail), which
// desktop.accessibility loads.
class AccessibleRequest : public ControlAccessibility {
 protected:
  // The widget's accessible, which has the interface.
  static AtkObject* AccessibleWith(const forms::Control& control, GType iface) {
    AtkObject* accessible = gtk_widget_get_accessible(forms::gtk::WidgetOf(control));
    return G_TYPE_CHECK_INSTANCE_TYPE(accessible, iface) ? accessible : nullptr;
  }

  bool in_request_ = false;
};

TEST_F(AccessibleRequest, TextSetIsNewAtOnceAndOneChangeFollowsTheRequest) {
  AtkObject* accessible = AccessibleWith(*edit_, ATK_TYPE_EDITABLE_TEXT);
  ASSERT_NE(accessible, nullptr);
  edit_->SetText("4");
  struct Seen {
    std::string text;
    bool in_request;
  };
  std::vector<Seen> changes;
  edit_->SetOnChange([&](forms::Component*) { changes.push_back({edit_->Text(), in_request_}); });

  in_request_ = true;
  atk_editable_text_set_text_contents(ATK_EDITABLE_TEXT(accessible), "12");
  in_request_ = false;
  EXPECT_EQ(edit_->Text(), "12");
  ASSERT_TRUE(testing_gui::RunUntil([&] { return !changes.empty(); }));
  testing_gui::Settle();
  ASSERT_EQ(changes.size(), 1U);
  EXPECT_EQ(changes[0].text, "12");
  EXPECT_FALSE(changes[0].in_request) << "the change event ran inside the request";

  // The same text again is no change.
  atk_editable_text_set_text_contents(ATK_EDITABLE_TEXT(accessible), "12");
  testing_gui::Settle();
  EXPECT_EQ(changes.size(), 1U);
}

TEST_F(AccessibleRequest, ClickRunsOnceAfterTheRequest) {
  AtkObject* accessible = AccessibleWith(*button_, ATK_TYPE_ACTION);
  ASSERT_NE(accessible, nullptr);
  std::vector<bool> clicks;  // whether each ran inside the request
  button_->SetOnClick([&](forms::Component*) { clicks.push_back(in_request_); });

  in_request_ = true;
  EXPECT_TRUE(atk_action_do_action(ATK_ACTION(accessible), 0));
  in_request_ = false;
  ASSERT_TRUE(testing_gui::RunUntil([&] { return !clicks.empty(); }));
  testing_gui::Settle();
  EXPECT_EQ(clicks, std::vector<bool>{false});

  // A button disabled before its click runs does not click.
  EXPECT_TRUE(atk_action_do_action(ATK_ACTION(accessible), 0));
  button_->SetEnabled(false);
  testing_gui::Settle();
  EXPECT_EQ(clicks.size(), 1U);
}
#endif

}  // namespace
