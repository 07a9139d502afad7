/*
 * Builds the wording of diagnostic lines: CallWords names the member and the kind of call,
 * FailureWords describes a result that has failed. HostCalls puts the host's name in front and
 * joins the parts into one line, so neither function adds a line break.
 */
#include "hosts/diagnostics.h"

#include <cstdio>

namespace zarnel::hosts {
namespace {

// The cast prints a negative code as its bit pattern: -1 becomes 0xFFFFFFFF, 10 characters plus
// the terminator in a buffer of 16.
std::string Hex(std::int32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

const char* KindWord(automation::CallKind kind) {
  switch (kind) {
    case automation::CallKind::PropertyGet:
      return "get";
    case automation::CallKind::PropertyPut:
      return "put";
    case automation::CallKind::Method:
      return "method";
  }
  return "?";
}

const char* FailureWord(automation::Failure failure) {
  switch (failure) {
    case automation::Failure::Refused:
      return "refused";
    case automation::Failure::Busy:
      return "busy";
    case automation::Failure::Stopped:
      return "stopped";
    case automation::Failure::Gone:
      return "gone";
    case automation::Failure::Unanswered:
      return "unanswered";
  }
  return "?";
}

}  // namespace

std::string CallWords(const automation::Member& member, automation::CallKind kind) {
  std::string words;
  // With an owner the words read "AcadSelectionSet.Clear (method)"; without one, just "SetFocus
  // (method)".
  if (member.owner) {
    words += member.owner->name;
    words += '.';
  }
  words += member.name;
  words += " (";
  words += KindWord(kind);
  words += ')';
  return words;
}

std::string FailureWords(const automation::CallResult& result) {
  std::string words = FailureWord(result.failure());
  const automation::CallError& error = result.error();
  if (error.code != 0) words += ", hresult " + Hex(error.code);
  if (error.exceptionCode != 0) words += ", exception " + Hex(error.exceptionCode);
  if (!error.description.empty()) {
    // The host's own words, on the line's one line.
    std::string description = automation::ToUtf8(error.description);
    // Replaced one for one, so a carriage return and line feed become two spaces.
    for (char& c : description)
      if (c == '\r' || c == '\n') c = ' ';
    words += ", \"" + description + "\"";
  }
  return words;
}

}  // namespace zarnel::hosts
