// The CAD host's selection of a whole drawing's texts: the one call it makes
// and what the stand-in application takes for it.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "hosts/cad_host.h"
#include "testing/support/standin_hosts.h"

namespace zarnel::testing {
namespace {

using automation::Array;
using automation::VariantArray;

// One filter to try: what is asked of SelectAllTexts, the two filter arguments it must send, and
// the labels of the texts then in the set, in the order they were added to the drawing.
struct SelectAllCase {
  const char* name;
  bool multiLineTexts;
  std::optional<hosts::HostArea> area;
  Variant types;
  Variant data;
  std::vector<std::string> selected;
};

TEST(CadHostSelectAllTexts, SendsOneSelectInTheAllModeWithTheFilterOfTheKindsAndTheArea) {
  const Variant typeCodes{Array<std::int16_t>{0, {0, 67}}};
  // The codes run parallel to the data that areaData builds: each -4 pairs with a comparison
  // string, and the 10 after it with the corner compared against. The lower corner (10, 20) goes
  // with >= and the upper corner (30, 40) with <=.
  const Variant areaCodes{Array<std::int16_t>{0, {0, 67, -4, 10, -4, 10}}};
  const auto areaData = [](const char16_t* kinds) {
    return Variant(VariantArray{0,
                                {Variant(kinds), Variant(std::int16_t{0}), Variant(u">=,>=,*"),
                                 Variant(Array<double>{0, {10.0, 20.0, 0.0}}), Variant(u"<=,<=,*"),
                                 Variant(Array<double>{0, {30.0, 40.0, 0.0}})}});
  };
  const SelectAllCase cases[] = {
      {"texts", false, std::nullopt, typeCodes, Variant(VariantArray{0, {Variant(u"TEXT"), Variant(std::int16_t{0})}}),
       {"in", "far", "edge"}},
      {"multi-line texts too", true, std::nullopt, typeCodes,
       Variant(VariantArray{0, {Variant(u"TEXT,MTEXT"), Variant(std::int16_t{0})}}), {"in", "far", "mtext", "edge"}},
      {"texts in an area", false, hosts::HostArea{10, 20, 30, 40}, areaCodes, areaData(u"TEXT"), {"in", "edge"}},
      {"both kinds in an area", true, hosts::HostArea{10, 20, 30, 40}, areaCodes, areaData(u"TEXT,MTEXT"),
       {"in", "mtext", "edge"}},
  };
  for (const auto& generation : {&hosts::Cad2004(), &hosts::Cad2000()}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(generation->name) + ": " + c.name);
      // Fresh hosts for each case, so neither the drawing's entities nor the set named "S" carry
      // over from the case before.
      StandinHosts w;
      std::map<std::uint64_t, std::string> labels;
      labels[w.cad->AddText(kDrawing, 15, 25, 2.5, u"in")] = "in";
      labels[w.cad->AddText(kDrawing, 500, 500, 2.5, u"far")] = "far";
      labels[w.cad->AddMText(kDrawing, 20, 30, 2.5, u"mtext")] = "mtext";
      // The line lies inside the area, so only the filter on kinds can keep it out.
      labels[w.cad->AddEntity(kDrawing, "LINE", 12, 22, 0, u"")] = "line";
      // Exactly on the area's upper corner: it is selected only because the comparison there is <=
      // and not <.
      labels[w.cad->AddText(kDrawing, 30, 40, 2.5, u"edge")] = "edge";
      // The view shows none of "far": the all mode finds it still.
      w.cad->SetView(kDrawing, {30, 22.5, 45});
      hosts::CadHost host(w.runtime, *generation);
      const auto set = host.AddSelectionSet(host.ActiveDocument(host.Attach(u"AutoCAD.Application")), u"S");
      ASSERT_TRUE(set);
      // Drops the calls that attached and made the set, so that the log's size counts
      // SelectAllTexts alone.
      w.session->ClearLog();

      ASSERT_TRUE(host.SelectAllTexts(set, {.multiLineTexts = c.multiLineTexts}, c.area));
      const auto& log = w.session->Log();
      ASSERT_EQ(log.size(), 1u) << w.session->Transcript();
      const CallRecord& call = log[0];
      EXPECT_EQ(call.object, "AcadSelectionSet");
      EXPECT_EQ(call.member, "Select");
      EXPECT_EQ(call.kind, automation::CallKind::Method);
      EXPECT_EQ(call.binding, automation::Binding::TypeLibrary);
      EXPECT_EQ(call.owner, "AcadSelectionSet");
      ASSERT_EQ(call.args.size(), 5u);
      EXPECT_EQ(call.args[0].value, Variant(std::int16_t{5}));
      // The two arguments between the mode and the filter are sent as missing, not left out, which
      // keeps the filter in the fourth and fifth places.
      EXPECT_EQ(call.args[1].value, Variant::Missing());
      EXPECT_EQ(call.args[2].value, Variant::Missing());
      EXPECT_EQ(call.args[3].value, c.types) << call.args[3].text;
      EXPECT_EQ(call.args[4].value, c.data) << call.args[4].text;
      EXPECT_TRUE(call.succeeded);

      std::vector<std::string> got;
      // A set that cannot be found reads as empty, which fails the comparison below, since every
      // case expects at least two texts.
      for (const auto id : w.cad->SelectionSetMembers(kDrawing, u"S").value_or(std::vector<std::uint64_t>{}))
        got.push_back(labels[id]);
      EXPECT_EQ(got, c.selected);
    }
  }
}

// Two failures that look alike to the caller but differ in the log: with no set nothing is sent,
// with a deleted set the host is asked and refuses.
TEST(CadHostSelectAllTexts, FailsWhenTheHostRefusesOrThereIsNoSet) {
  StandinHosts w;
  hosts::CadHost host(w.runtime, hosts::Cad2004());
  EXPECT_FALSE(host.SelectAllTexts(nullptr, {}, std::nullopt));
  EXPECT_TRUE(w.session->Log().empty());
  const auto set = host.AddSelectionSet(host.ActiveDocument(host.Attach(u"AutoCAD.Application")), u"S");
  // The reference outlives the deletion, so the next SelectAllTexts still has an object to call.
  ASSERT_TRUE(host.Delete(set));
  EXPECT_FALSE(host.SelectAllTexts(set, {}, hosts::HostArea{0, 0, 1, 1}));
  // The single Select is the one on the deleted set, as the log was empty after the null one; it
  // also shows that a refusal is not tried again.
  EXPECT_EQ(w.session->CountOf(Match("Select")), 1u);
}

}  // namespace
}  // namespace zarnel::testing
