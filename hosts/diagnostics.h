// The diagnostic log: what a transfer and its host calls went through, for
// the user to send when a transfer on their machine goes wrong. One line per
// failed or waited-for call and per transfer's start and end; never a cell's
// content. The program's window system implements it (a file in the user's
// local application data, when the user has turned it on).
#pragma once

#include <string>
#include <string_view>

#include "automation/object.h"

namespace zarnel::hosts {

class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  // Asked once at the start of each transfer: whether it is logged.
  virtual bool On() = 0;
  // One line, UTF-8, without its line break.
  virtual void Write(std::string_view line) = 0;
  // What the program holds at the end of a transfer, for its end line
  // ("handles 120, GDI 14, USER 22, private bytes 5324800"); empty where the
  // window system cannot tell.
  virtual std::string ProcessNote() { return {}; }
};

// The words of a line about one call: "AcadSelectionSet.SelectByPolygon
// (method)", the failure kind, and what the host said ("hresult 0x800A03EC",
// "exception 0x800A03EC", the description in quotes), each only where known.
std::string CallWords(const automation::Member& member, automation::CallKind kind);
std::string FailureWords(const automation::CallResult& result);

}  // namespace zarnel::hosts
