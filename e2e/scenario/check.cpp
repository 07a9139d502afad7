/*
 * Compares what a run was seen to do with what its scenario expects, and returns one problem text
 * for each category that differs. Both record lists are split by category, and a category the
 * scenario leaves out may get its expectation from the set-up. A table of rules then decides which
 * categories are compared and whether order counts. An empty result means that no compared
 * category differed.
 */
#include "e2e/scenario/check.h"

#include <algorithm>
#include <map>

namespace zarnel::e2e {

namespace {

// Texts, mtexts and entities share one category, so their order relative to each other is checked
// too. Logs split by their first field, giving keys such as "log cad" for the rule table.
std::string CategoryOf(const Record& r) {
  const std::string& k = r.keyword;
  if (k == "text" || k == "mtext" || k == "entity") return "drawing";
  if (k == "prompts") return "prompt";
  if (k == "log") return r.fields.empty() ? "log" : "log " + r.fields[0].text;
  return k;
}

// An unquoted none as last field states that nothing is expected; a quoted one is ordinary text.
bool IsNone(const Record& r) {
  const Field* last = r.fields.empty() ? nullptr : &r.fields.back();
  if (!last || last->quoted || last->text != "none") return false;
  return r.keyword == "prompts" || r.keyword == "added" || r.keyword == "attach" ||
         (r.keyword == "log" && r.fields.size() == 2);
}

std::vector<Record> Sorted(std::vector<Record> v) {
  std::sort(v.begin(), v.end(), [](const Record& a, const Record& b) { return a.ToString() < b.ToString(); });
  return v;
}

void Compare(const std::string& category, std::vector<Record> expected, std::vector<Record> observed, bool ordered,
             std::vector<std::string>& problems) {
  if (!ordered) {
    expected = Sorted(std::move(expected));
    observed = Sorted(std::move(observed));
  }
  if (expected == observed) return;
  std::string p = category + ": expected " + std::to_string(expected.size()) + " line(s), got " +
                  std::to_string(observed.size());
  const std::size_t n = std::max(expected.size(), observed.size());
  int shown = 0;
  // Lines are paired by index, so one missing line makes the later ones differ as well. The limit
  // of 12 counts differing pairs, not lines looked at.
  for (std::size_t i = 0; i < n && shown < 12; ++i) {
    const bool hasE = i < expected.size(), hasO = i < observed.size();
    if (hasE && hasO && expected[i] == observed[i]) continue;
    ++shown;
    p += "\n      [" + std::to_string(i) + "] expected: " + (hasE ? expected[i].ToString() : "(nothing)");
    p += "\n      [" + std::to_string(i) + "]      got: " + (hasO ? observed[i].ToString() : "(nothing)");
  }
  problems.push_back(std::move(p));
}

}  // namespace

std::vector<std::string> Check(const Scenario& scenario, const std::vector<Record>& observed) {
  std::map<std::string, std::vector<Record>> exp, obs;
  std::map<std::string, bool> given;
  for (const Record& r : scenario.expect) {
    const std::string c = CategoryOf(r);
    // Marked before the none test, so a lone none line still has its category compared, against an
    // empty list.
    given[c] = true;
    if (!IsNone(r)) exp[c].push_back(r);
  }
  for (const Record& r : observed) obs[CategoryOf(r)].push_back(r);

  // The defaults: what the set-up held.
  if (!given["drawing"] && scenario.cad) exp["drawing"] = DrawingRecords(*scenario.cad);
  if (!given["cell"] && scenario.sheet) exp["cell"] = CellRecords(*scenario.sheet);
  if (!given["sets"] && scenario.cad)
    for (const DocumentSetup& d : scenario.cad->documents) exp["sets"].push_back(SetsRecord(d.name, d.sets));
  // The view: as the set-up left it, unless the scenario says otherwise.
  if (!given["view"] && scenario.cad) exp["view"] = ViewRecords(*scenario.cad);

  std::vector<std::string> problems;
  struct Rule {
    const char* category;
    // Compared even when the scenario gives no line for it: with no question expected, a single
    // observed one is reported as expected 0, got 1.
    bool always;
    bool ordered;
  };
  const Rule rules[] = {
      {"outcome", true, true}, {"message", true, true}, {"drawing", true, true},  {"cell", true, false},
      {"sets", true, false},   {"prompt", false, true}, {"added", false, true},   {"attach", false, true},
      {"log cad", false, true}, {"log sheet", false, true}, {"focus", false, true},  {"document", false, true},
      {"workbook", false, true}, {"activesheet", false, false}, {"text2", false, true},
      {"question", true, true},
      {"progress", false, true},
      {"dispatch", false, true},
      {"view", true, false},
  };
  for (const Rule& rule : rules) {
    if (!rule.always && !given[rule.category]) continue;
    Compare(rule.category, exp[rule.category], obs[rule.category], rule.ordered, problems);
  }
  return problems;
}

}  // namespace zarnel::e2e
