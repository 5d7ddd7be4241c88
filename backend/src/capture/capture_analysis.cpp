/*
 * Turns German free text and attached files into a JSON list of suggested entries, using word
 * lists and fixed rules. analyseCapture() splits the text into sentences; for each,
 * analyseSentence() collects the findings, lets classify() choose a kind, and derives title and
 * fields from both. Files skip the classification: audio adds a line to the transcript, and other
 * files become document entries. Nothing is kept between calls.
 */
#include "capture_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "capture_phrases.h"
#include "capture_words.h"
#include "rivo/ascii.h"

namespace rivo::backend {
namespace {

// Limits in bytes: an umlaut takes two in UTF-8, so a German title may hold fewer than 120
// characters.
constexpr std::size_t kMaxTitleBytes = 120;
constexpr std::size_t kMaxFirstLineBytes = 160;

// Compares whole lower-case words, so list entries must be lower case and each inflected form
// needs its own: "termine" does not match "termin".
template <std::size_t N>
bool anyWord(const std::vector<Word>& words, const std::array<std::string_view, N>& list) {
  return std::any_of(words.begin(), words.end(),
                     [&](const Word& w) { return text::isOneOf(w.lower, list); });
}

// `spaced` must have one space between words and one at each end. The spaces around the phrase
// keep it to whole words: "wäre es" is found in " das wäre es " but not in " wäre essen ".
template <std::size_t N>
bool anyPhrase(const std::string& spaced, const std::array<std::string_view, N>& list) {
  return std::any_of(list.begin(), list.end(), [&](std::string_view p) {
    return spaced.find(" " + std::string(p) + " ") != std::string::npos;
  });
}

// The array sizes must match the lists when words are added or removed: too small a size does not
// compile, while too large a one silently adds empty entries.
constexpr std::array<std::string_view, 3> kIdeaWords{"idee", "ideen", "vielleicht"};
constexpr std::array<std::string_view, 6> kIdeaPhrases{"könnten wir", "könnte man", "wäre es",
                                                       "wäre cool",   "wäre gut",   "wäre schön"};
constexpr std::array<std::string_view, 11> kNoteWords{
    "notiz", "vermerk", "vermerken", "festhalten", "hinweis",   "sagt",
    "sagte", "meinte",  "erzählte",  "erwähnte",   "berichtete"};
constexpr std::array<std::string_view, 2> kNotePhrases{"hat gesagt", "hat erzählt"};
constexpr std::array<std::string_view, 7> kLeadPhrases{
    "neuer kontakt", "neue kontakt", "neuer kunde",      "neue kundin",
    "neue firma",    "neuer lead",   "neues unternehmen"};
constexpr std::array<std::string_view, 3> kLeadWords{"interessent", "interessentin",
                                                     "interessenten"};
constexpr std::array<std::string_view, 15> kEventWords{
    "termin", "treffen",   "meeting",    "besuch",      "besprechung",
    "call",   "telefonat", "videocall",  "workshop",    "präsentation",
    "demo",   "messe",     "abendessen", "mittagessen", "kundentermin"};
constexpr std::array<std::string_view, 30> kTaskWords{
    "muss",        "müssen",       "soll",      "sollen",    "bitte",       "erledigen",
    "schicken",    "senden",       "schreiben", "anrufen",   "zurückrufen", "rückruf",
    "kümmern",     "vorbereiten",  "klären",    "bestellen", "buchen",      "erinnern",
    "nachfassen",  "nachhaken",    "prüfen",    "angebot",   "aufgabe",     "todo",
    "vereinbaren", "organisieren", "abstimmen", "versenden", "mailen",      "melden"};

enum class Kind { Idea, Note, Lead, Event, Task, Unclear };

const char* typeCode(Kind k) {
  switch (k) {
    case Kind::Idea:
      return "idea";
    case Kind::Note:
      return "note";
    case Kind::Lead:
      return "lead";
    case Kind::Event:
      return "event";
    case Kind::Task:
      return "task";
    case Kind::Unclear:
      return "unclear";
  }
  // Reached only for a value outside the enum.
  return "unclear";
}

// What the finders saw in one sentence; a field is empty when nothing was found. The word
// positions in date and duration index the same word list that classify() receives.
struct Findings {
  std::optional<DatePhrase> date;
  std::optional<std::string> contact, email, phone, location;
  std::optional<Duration> duration;
};

// The first matching rule wins, so the order is part of the result: a sentence with "vielleicht"
// and "termin" is an idea, and one with "sagt" and a phone number is a note, not a lead.
Kind classify(const std::vector<Word>& words, const Findings& f) {
  std::string spaced = " ";
  for (const auto& w : words) spaced += w.lower + " ";
  const bool eventWord =
      anyWord(words, kEventWords) || spaced.find(" vor ort ") != std::string::npos;
  // A prefix test covers forms such as "überlege", "überlegen" and "überlegung" at once.
  const bool considering = std::any_of(
      words.begin(), words.end(), [](const Word& w) { return w.lower.starts_with("überleg"); });
  if (anyWord(words, kIdeaWords) || anyPhrase(spaced, kIdeaPhrases) || considering)
    return Kind::Idea;
  if (anyWord(words, kNoteWords) || anyPhrase(spaced, kNotePhrases)) return Kind::Note;
  if (anyPhrase(spaced, kLeadPhrases) || anyWord(words, kLeadWords) || f.email || f.phone)
    return Kind::Lead;
  // An event word outranks task words only together with a date. "Termin vereinbaren" has none and
  // falls through to a task through "vereinbaren", while "Termin" alone is still an event two
  // rules further on.
  if (eventWord && f.date) return Kind::Event;
  if (anyWord(words, kTaskWords)) return Kind::Task;
  if (eventWord) return Kind::Event;
  // Without any known word the date decides: with a time of day it is an event, otherwise a task.
  if (f.date) return f.date->hasTime ? Kind::Event : Kind::Task;
  return Kind::Unclear;
}

// The sentence without the words of its date phrase (and, for events, of its length).
std::string titleWithout(const std::vector<Word>& words, const std::set<std::size_t>& drop,
                         std::string_view fallback) {
  std::vector<Word> kept;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!drop.count(i)) kept.push_back(words[i]);
  }
  std::string title = joinWords(kept);
  // A sentence that is nothing but its date phrase would lose its whole title, so the full text is
  // used instead.
  return title.empty() ? std::string(fallback) : title;
}

std::string kindOfDocument(const std::string& mime) {
  const std::string m = ascii::toLower(mime);
  if (m.find("pdf") != std::string::npos) return "PDF-Dokument";
  if (m.starts_with("image/")) return "Bild";
  // CSV has to be recognised here, before the general text/ rule below would call it a text
  // document.
  if (m.find("spreadsheet") != std::string::npos || m.find("excel") != std::string::npos ||
      m == "text/csv")
    return "Tabelle";
  if (m.find("presentation") != std::string::npos || m.find("powerpoint") != std::string::npos)
    return "Präsentation";
  if (m.find("wordprocessing") != std::string::npos || m == "application/msword")
    return "Word-Dokument";
  if (m.starts_with("text/")) return "Textdokument";
  return "Dokument";
}

// Finds the first line that is not blank, without its outer spaces: from "\n  \r\n Hallo \nx" it
// takes "Hallo". The result is empty when every line is blank.
std::string firstLine(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.empty()) return shortenText(line, kMaxFirstLineBytes);
    // After a last line without a newline this is one past the end, which stops the loop before
    // substr() could throw.
    start = end + 1;
  }
  return "";
}

}  // namespace

// Negative sizes show as "0 B". Kilobytes are rounded to whole numbers, so 1536 bytes are 1.5 and
// become "2 KB".
std::string formatFileSize(std::int64_t bytes) {
  if (bytes < 1024) return std::to_string(std::max<std::int64_t>(bytes, 0)) + " B";
  const auto size = static_cast<double>(bytes);
  if (bytes < 1024 * 1024) return std::to_string(std::llround(size / 1024.0)) + " KB";
  // Counting in tenths gives the German decimal comma without depending on a locale: 1572864 bytes
  // are 15 tenths, "1,5 MB", and 2097152 are 20, "2 MB".
  const long tenths = std::lround(size / (1024.0 * 1024.0) * 10.0);
  std::string out = std::to_string(tenths / 10);
  if (tenths % 10 != 0) out += "," + std::to_string(tenths % 10);
  return out + " MB";
}

std::string entryCountSummary(std::size_t count) {
  if (count == 0) return "Keine Einträge erkannt";
  if (count == 1) return "1 Eintrag erkannt";
  return std::to_string(count) + " Einträge erkannt";
}

std::string documentSummary(const AnalysedFile& file) {
  std::string out = kindOfDocument(file.mimeType) + " „" + shortenText(file.name, 80) + "“ (" +
                    formatFileSize(file.sizeBytes) + ")";
  // A file without text, or with only blank lines, ends after the size, with no colon.
  if (file.text) {
    const std::string line = firstLine(*file.text);
    if (!line.empty()) out += ": " + line;
  }
  return out;
}

nlohmann::json analyseSentence(std::string_view sentence) {
  const auto words = splitWords(sentence);
  Findings f;
  f.date = findDatePhrase(words);
  f.contact = findContactName(words);
  f.email = findEmail(words);
  f.phone = findPhone(words);
  f.location = findLocation(words);
  f.duration = findDuration(words);
  const Kind kind = classify(words, f);
  const std::string raw = joinWords(words);

  std::string title = raw;
  nlohmann::json entry = {{"type", typeCode(kind)}, {"rawText", raw}};
  if (kind == Kind::Task || kind == Kind::Event) {
    // The date moves to dateHint, so its words leave the title. The length is dropped only for
    // events, because only they get durationMinutes; a task would lose it. The set absorbs
    // positions that both phrases share.
    std::set<std::size_t> drop;
    if (f.date) drop = f.date->words;
    if (kind == Kind::Event && f.duration)
      drop.insert(f.duration->words.begin(), f.duration->words.end());
    title = titleWithout(words, drop, raw);
  } else if (kind == Kind::Lead && (f.contact || f.email)) {
    // The name is preferred to the address. A lead known only by its phone number keeps the
    // sentence as its title.
    title = "Neuer Lead: " + (f.contact ? *f.contact : *f.email);
  } else if (kind == Kind::Note && f.contact) {
    title = "Notiz zu " + *f.contact;
  }
  title = shortenText(capitaliseFirst(title), kMaxTitleBytes);
  entry["title"] = title;
  // Keeps the full sentence when the title no longer shows it; a capitalised first letter is
  // already a difference.
  if ((kind == Kind::Lead || kind == Kind::Note) && title != raw) entry["description"] = raw;
  // Ideas and notes drop the date. An unclear sentence has none, since classify() makes every
  // dated one something else.
  if (f.date && (kind == Kind::Task || kind == Kind::Event || kind == Kind::Lead))
    entry["dateHint"] = f.date->hint;
  if (f.contact) entry["contactNameHint"] = *f.contact;
  if (f.email) entry["contactEmail"] = *f.email;
  if (f.phone) entry["contactPhone"] = *f.phone;
  if (kind == Kind::Event && f.location) entry["location"] = *f.location;
  if (kind == Kind::Event && f.duration) entry["durationMinutes"] = f.duration->minutes;
  return entry;
}

// Sentences come first, in their order in the text, then the documents in the order of the files.
nlohmann::json analyseCapture(std::string_view text, const std::vector<AnalysedFile>& files) {
  nlohmann::json entries = nlohmann::json::array();
  for (const auto& sentence : splitSentences(text)) entries.push_back(analyseSentence(sentence));
  std::string transcript;
  for (const auto& file : files) {
    // Audio creates no entry and does not count in the summary: two sentences, one recording and
    // one PDF give "3 Einträge erkannt".
    if (file.kind == "audio") {
      if (!transcript.empty()) transcript += "\n";
      transcript += "Sprachnotiz „" + shortenText(file.name, 80) +
                    "“: keine Spracherkennung im lokalen Analysedienst.";
      continue;
    }
    const std::string name = shortenText(file.name, kMaxTitleBytes);
    entries.push_back({{"type", "document"},
                       {"title", name},
                       {"rawText", name},
                       {"attachmentPath", file.path},
                       {"documentSummary", documentSummary(file)}});
  }
  return {{"entries", entries},
          {"summary", entryCountSummary(entries.size())},
          {"transcript", transcript}};
}

}  // namespace rivo::backend
