// The selection filter of the stand-in CAD application: the FilterType and
// FilterData lists that its selections take, read as the host reads its DXF
// group filters. One reader for every selection member.
//
// The lists: FilterType a VT_ARRAY|VT_I2 of group codes, FilterData a
// VT_ARRAY|VT_VARIANT of as many values, or both left out (no filter). The
// entries combine by AND. The group codes understood:
//   0   entity type: VT_BSTR of type names, comma-separated (spaces around a
//       name ignored), compared case-insensitively; one of them must match.
//   8   layer: VT_BSTR of layer names, read the same way.
//   67  space: VT_I2 or VT_I4, 0 model space, 1 paper space (of any layout).
//   410 layout: VT_BSTR of layout names, read as the layers; a model-space
//       entity's layout is "Model".
//   10  the entity's insertion point: VT_ARRAY|VT_R8 of 3 finite doubles; the
//       entity's point is (x, y, 0). Equality unless a -4 comes first.
//   -4  a relational operator, VT_BSTR, for the point entry right after it:
//       three operators separated by commas, for x, y and z, each one of
//       "<", "<=", ">", ">=", "=", "!=", "/=", "<>" (not equal) or "*"
//       (anything), written without spaces; the entity's coordinate stands on
//       the left ("<=" takes what is at most the filter's value).
// Anything else makes the whole filter unreadable, and the selection fails
// with its set unchanged: another group code, a value of the wrong type, a
// -4 whose next entry is missing or is not a point, an operator string that
// is not such a triple, and the grouping operators ("<AND", "<OR", "<XOR",
// "<NOT" and their ends), which the stand-in does not understand. Wildcards
// in names are not understood either: they compare as the characters they
// are.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "automation/variant.h"

namespace zarnel::standin {

struct Entity;

class SelectionFilter {
 public:
  // The filter of the two arguments, each null when left out; nullopt when
  // they are not a filter the host would take (see above). Neither given:
  // the filter that passes everything.
  static std::optional<SelectionFilter> Read(const automation::Variant* types, const automation::Variant* data);

  bool Passes(const Entity& entity) const;

 private:
  enum class Relation { Any, Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };
  struct PointTest {
    std::array<Relation, 3> relations{};
    std::array<double, 3> value{};
  };
  static std::optional<std::array<Relation, 3>> ReadRelations(const std::u16string& text);
  static bool Holds(Relation relation, double entity, double filter);

  std::vector<std::vector<std::string>> types_;   // each entry: names one of which must match
  std::vector<std::vector<std::u16string>> layers_;
  std::vector<std::int32_t> spaces_;
  std::vector<std::vector<std::u16string>> layouts_;
  std::vector<PointTest> points_;
};

}  // namespace zarnel::standin
