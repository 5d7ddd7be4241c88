/*
 * Turns one mail into a label, a summary, suggestions and a reply draft by counting weighted
 * German cue words. analyseMail first sorts out automatic mail, which gets a label and summary and
 * nothing more. Other mail is lower-cased and split into tokens, searched for a date and scored
 * for each label; the winning label, or -1 for none, then steers the key sentences, the summary,
 * the suggestions and the draft. The Label values index the names, the cue lists and the score
 * arrays, so their orders must agree.
 */
#include "mail_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "berlin_time.h"
#include "date_phrases.h"
#include "german_text.h"
#include "letter_case.h"
#include "tokens.h"

namespace rivo::mail {
namespace {

using text::Token;
using Tokens = std::vector<Token>;

// Labels in the order that breaks ties.
enum Label : std::size_t { kRechnung, kTermin, kRueckruf, kAngebot, kAnfrage, kLabels };
// Indexed by Label: a new label needs its name here and its cue list in cues() at the same
// position.
constexpr std::array<const char*, kLabels> kLabelNames{"Rechnung", "Terminwunsch", "Rückruf",
                                                       "Angebot", "Anfrage"};

// Consecutive words; each matches a token that begins with it ("rückruf" matches "rückrufbitte").
struct Cue {
  // Shorter phrases leave the remaining views empty, and cueAt takes the first empty one as the
  // end.
  std::array<std::string_view, 3> words;
  int weight;
};

// Cue words must be lower case, because callers lower-case the text before tokenizing. Prefix
// matching lets cues add up within one word: "terminvorschlag" scores 3 for itself and 2 for
// "termin", 5 in all. Words of other labels behave the same way, so a new short cue can raise the
// score of longer words too.
const std::array<std::vector<Cue>, kLabels>& cues() {
  static const std::array<std::vector<Cue>, kLabels> kCues{{
      {{{"rechnung"}, 3},
       {{"zahlungserinnerung"}, 3},
       {{"mahnung"}, 3},
       {{"überweisung"}, 2},
       {{"zahlung"}, 2},
       {{"iban"}, 2},
       {{"gutschrift"}, 2},
       {{"offenen", "betrag"}, 2},
       {{"offener", "betrag"}, 2},
       {{"fällig"}, 1}},
      {{{"terminvorschlag"}, 3},
       {{"termin"}, 2},
       {{"treffen"}, 2},
       {{"besprechung"}, 2},
       {{"vorbeikommen"}, 2},
       {{"vorbeizukommen"}, 2},
       {{"meeting"}, 2},
       {{"einladung"}, 2},
       {{"besuch"}, 1},
       {{"gespräch"}, 1},
       {{"vor", "ort"}, 1},
       {{"kennenlernen"}, 1}},
      {{{"rückruf"}, 3},
       {{"zurückrufen"}, 3},
       {{"zurückzurufen"}, 3},
       {{"rufen", "sie", "mich"}, 3},
       {{"ruf", "mich"}, 3},
       {{"anrufen"}, 2},
       {{"anzurufen"}, 2},
       {{"telefonisch"}, 2},
       {{"telefonat"}, 1},
       {{"erreichbar"}, 1},
       {{"telefonnummer"}, 1}},
      {{{"angebot"}, 3},
       {{"kostenvoranschlag"}, 3},
       {{"preisangebot"}, 3},
       {{"konditionen"}, 2},
       {{"preisliste"}, 2},
       {{"preise"}, 1},
       {{"kosten"}, 1},
       {{"budget"}, 1}},
      {{{"anfrage"}, 3},
       {{"interesse"}, 2},
       {{"interessiert"}, 2},
       {{"könnten", "sie"}, 2},
       {{"können", "sie"}, 2},
       {{"würden", "gerne"}, 1},
       {{"würden", "gern"}, 1},
       {{"möchten"}, 1},
       {{"bitte"}, 1},
       {{"info"}, 1},
       {{"frage"}, 1},
       {{"suchen"}, 1}},
  }};
  return kCues;
}

bool cueAt(const Tokens& t, std::size_t i, const Cue& c) {
  for (std::size_t k = 0; k < c.words.size() && !c.words[k].empty(); ++k) {
    // The bounds test comes first because a phrase may start near the end of the text. A token
    // that isn't a word breaks the phrase, and one shorter than the cue word doesn't match.
    if (i + k >= t.size() || t[i + k].kind != Token::Kind::Word ||
        t[i + k].text.compare(0, c.words[k].size(), c.words[k]) != 0) {
      return false;
    }
  }
  return true;
}

// The weights of the label's cues that occur at least once (only those of weight `minWeight` or
// more).
int labelScore(const Tokens& t, Label label, int minWeight = 1) {
  int score = 0;
  for (const auto& cue : cues()[label]) {
    if (cue.weight < minWeight) continue;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (cueAt(t, i, cue)) {
        score += cue.weight;
        // Repeats don't count: "rechnung" three times still adds 3, so long mails don't win by
        // repetition.
        break;
      }
    }
  }
  return score;
}

int questionMarks(const Tokens& t) {
  return static_cast<int>(std::count_if(t.begin(), t.end(), [](const Token& k) {
    return k.kind == Token::Kind::Sign && k.text == "?";
  }));
}

// "Re:", "AW:", "WG:", "Fwd:" and their repetitions in front of a subject.
std::string bareSubject(const std::string& subject) {
  std::string s = oneLine(subject);
  for (bool again = true; again;) {
    again = false;
    // Six bytes cover the longest prefix, "antw:". After a match the loop starts over on the rest,
    // so "AW: Re: Angebot" becomes "Re: Angebot" and then "Angebot"; each match shortens the text,
    // which ends the loop.
    const std::string lower = text::lowerCase(s.substr(0, 6));
    for (std::string_view p : {"re:", "aw:", "wg:", "fw:", "fwd:", "antw:"}) {
      if (lower.compare(0, p.size(), p) == 0) {
        s = oneLine(s.substr(p.size()));
        again = true;
        break;
      }
    }
  }
  return s;
}

// Two decimals remove the noise of floating-point sums, so that 0.45 + 0.25 + 0.15 compares equal
// to the 0.85 threshold for automatic creation.
double rounded(double v) {
  return std::round(std::clamp(v, 0.0, 0.99) * 100) / 100;
}

struct Scores {
  std::array<int, kLabels> total{};
  std::array<bool, kLabels> inSubject{};
};

Scores score(const Tokens& body, const Tokens& subject, const std::optional<DatePhrase>& date) {
  Scores s;
  for (std::size_t l = 0; l < kLabels; ++l) {
    // Without a date, "Gespräch" or "Besuch" alone is no wish for an appointment.
    const int minWeight = l == kTermin && !date ? 2 : 1;
    const int inSubject = labelScore(subject, static_cast<Label>(l), minWeight);
    // A cue in the subject weighs double: "Angebot" in both body and subject gives 3 + 2 * 3 = 9.
    s.total[l] = labelScore(body, static_cast<Label>(l), minWeight) + 2 * inSubject;
    s.inSubject[l] = inSubject > 0;
  }
  // Capped at 2, so a mail full of question marks gains no more than one with two.
  s.total[kAnfrage] += std::min(2, questionMarks(body) + questionMarks(subject));
  // A date strengthens an appointment that the words already suggest, but a date alone scores
  // nothing. eventSuggestion subtracts the same 3 or 2 again, so both places must change together.
  if (date && s.total[kTermin] > 0) s.total[kTermin] += date->hasTime ? 3 : 2;
  return s;
}

// Names the other side for titles: the company before the person for a known contact, otherwise
// display name, then address, then "Unbekannt". senderLabel follows the same fallbacks but names
// person and company together.
std::string counterpart(const AnalysisInput& in) {
  if (in.sender.known()) {
    if (!in.sender.companyName.empty()) return in.sender.companyName;
    return in.sender.contactName;
  }
  if (!oneLine(in.mail.from.name).empty()) return oneLine(in.mail.from.name);
  return in.mail.from.address.empty() ? std::string("Unbekannt") : in.mail.from.address;
}

std::string senderLabel(const AnalysisInput& in) {
  if (in.sender.known()) {
    return in.sender.companyName.empty()
               ? in.sender.contactName
               : in.sender.contactName + " (" + in.sender.companyName + ")";
  }
  if (!oneLine(in.mail.from.name).empty()) return oneLine(in.mail.from.name);
  return in.mail.from.address.empty() ? std::string("Unbekannt") : in.mail.from.address;
}

// The sentence that carries the label most strongly, and the first one, in text order.
std::vector<std::string> keySentences(const std::vector<std::string>& sentences, int label) {
  if (sentences.empty()) return {};
  std::size_t best = 0;
  int bestScore = 0;
  if (label >= 0) {
    for (std::size_t i = 0; i < sentences.size(); ++i) {
      const int s =
          labelScore(text::tokenize(text::lowerCase(sentences[i])), static_cast<Label>(label));
      // The strict comparison keeps the earliest of equally strong sentences. If no sentence
      // scores, for instance because the label came from the subject, best stays 0.
      if (s > bestScore) {
        bestScore = s;
        best = i;
      }
    }
  }
  // The opening sentence is already the strongest here, or there is no label, so the second
  // sentence joins it to avoid repeating the first.
  if (best == 0)
    return sentences.size() > 1 ? std::vector{sentences[0], sentences[1]}
                                : std::vector{sentences[0]};
  return {sentences[0], sentences[best]};
}

std::string summaryOf(const AnalysisInput& in, const std::vector<std::string>& key,
                      const std::string& subject, const std::optional<DatePhrase>& date,
                      int label) {
  std::string text;
  for (const auto& s : key) text += (text.empty() ? "" : " ") + s;
  if (text.empty()) text = subject.empty() ? std::string("(kein Text)") : "„" + subject + "“";
  // Shortened before the date is appended, so a long text can't cut off the proposed appointment.
  std::string out = senderLabel(in) + ": " + shorten(text, 240);
  if (date && label == kTermin)
    out += " Vorgeschlagener Termin: " + germanDateTime(date->start) + ".";
  return out;
}

std::optional<Suggestion> taskSuggestion(const AnalysisInput& in, const Scores& s, int label,
                                         const std::string& description) {
  if (label != kAnfrage && label != kRueckruf && label != kAngebot) return {};
  // analyseMail passes the label with the highest total, so for these three labels the maximum is
  // that label's own score.
  const int strength = std::max({s.total[kAnfrage], s.total[kRueckruf], s.total[kAngebot]});
  if (strength < 2) return {};
  Suggestion t;
  t.type = "task";
  const std::string who = counterpart(in);
  if (label == kRueckruf) {
    t.title = (in.sender.known() ? in.sender.contactName : who) + " zurückrufen";
  } else if (label == kAngebot) {
    t.title = "Angebot für " + who + " erstellen";
  } else {
    t.title = "Anfrage von " + who + " beantworten";
  }
  t.description = description;
  // Points count up to 6. A known contact with 5 points reaches 0.45 + 0.25 + 0.15 = 0.85, just
  // enough for autoCreate; with a cue in the subject 4 points do. An unknown sender ends at 0.80
  // at best.
  double c = 0.45 + 0.05 * std::min(strength, 6);
  if (in.sender.known()) c += 0.15;
  if (s.inSubject[static_cast<std::size_t>(label)]) c += 0.05;
  t.confidence = rounded(std::min(c, 0.95));
  const auto written = berlinTime(in.writtenAt);
  // Due at noon Berlin time on the next working day after the mail was written, the same day that
  // draftFor promises in its text.
  t.dueAt = berlinToUnix({nextWorkingDay(written.day), 12, 0});
  t.autoCreate = in.sender.known() && t.confidence >= kAutoCreateConfidence;
  return t;
}

std::optional<Suggestion> eventSuggestion(const AnalysisInput& in, const Scores& s, int label,
                                          const std::optional<DatePhrase>& date,
                                          const std::vector<std::string>& sentences) {
  // Any other label may carry an event, so a request that mentions a date yields both an event and
  // a task.
  if (!date || label == kRechnung) return {};
  Suggestion e;
  e.type = "event";
  e.title = "Termin mit " + counterpart(in);
  double c = date->vague          ? 0.35
             : date->explicitDate ? (date->hasTime ? 0.7 : 0.55)
                                  : (date->hasTime ? 0.65 : 0.5);
  // Takes the date bonus back out to see what the words alone say. A total of 5 with a time leaves
  // 2 and raises the confidence; "besuch" with a time totals 4, leaves 1 and doesn't. A total of 0
  // had no bonus and turns negative, which fails the test as well.
  const int meeting = s.total[kTermin] - (date->hasTime ? 3 : 2);
  if (meeting >= 2) c += 0.15;
  if (in.sender.known()) c += 0.1;
  e.confidence = rounded(std::min(c, 0.95));
  e.startAt = berlinToUnix(date->start);
  // No end is read from the mail; an event is given one hour.
  e.endAt = *e.startAt + 3600;
  for (const auto& sentence : sentences) {
    // The description is the first sentence with a date phrase of its own. When none has one, as
    // can happen if the date stood in the subject, just the date in brackets remains.
    if (findDatePhrase(text::tokenize(text::lowerCase(sentence)), berlinTime(in.writtenAt))) {
      e.description = sentence;
      break;
    }
  }
  e.description +=
      (e.description.empty() ? "" : " ") + std::string("(") + germanDateTime(date->start) + ")";
  return e;
}

std::optional<Suggestion> noteSuggestion(const AnalysisInput& in, int label,
                                         const std::string& subject, const std::string& summary) {
  // A note needs a lead, so a known contact whose company has none gets no note.
  if (!in.sender.known() || in.sender.leadId.empty()) return {};
  Suggestion n;
  n.type = "note";
  n.title = "E-Mail von " + in.sender.contactName + (subject.empty() ? "" : ": " + subject);
  n.title = shorten(n.title, 120);
  n.description = summary;
  n.confidence = label >= 0 ? 0.7 : 0.6;
  return n;
}

std::optional<Draft> draftFor(const AnalysisInput& in, int label, const std::string& subject,
                              const std::optional<DatePhrase>& date) {
  // Drafts go to known contacts alone, since the greeting uses the contact's name, and need both a
  // label and an address to reply to.
  if (!in.sender.known() || label < 0 || label == kRechnung || in.mail.from.address.empty()) {
    return {};
  }
  Draft d;
  const std::string original = oneLine(in.mail.subject);
  const std::string lower = text::lowerCase(original.substr(0, 3));
  // Keeps an existing "Re:" instead of doubling it. Other prefixes stay behind the new one: "AW:
  // Angebot" becomes "Re: AW: Angebot".
  d.subject = lower == "re:" ? original : "Re: " + original;
  d.to = {text::lowerCase(in.mail.from.address)};
  const std::string until = germanDate(nextWorkingDay(berlinTime(in.writtenAt).day));
  std::string middle;
  switch (static_cast<Label>(label)) {
    case kRueckruf:
      middle =
          "Gern rufen wir Sie zurück – wir melden uns bis " + until + " telefonisch bei Ihnen.";
      break;
    case kAngebot:
      middle = "Wir stellen Ihnen ein passendes Angebot zusammen und senden es Ihnen bis " + until +
               " zu.";
      break;
    case kTermin:
      middle = date ? "Ihren Terminvorschlag für " + germanDateTime(date->start) +
                          " haben wir notiert und bestätigen ihn in Kürze."
                    : "Gern vereinbaren wir einen Termin – wir melden uns mit Vorschlägen bei "
                      "Ihnen.";
      break;
    // Reached for kAnfrage: kRechnung and a missing label have returned above.
    default:
      middle = "Wir haben Ihre Anfrage erhalten und melden uns bis " + until +
               " mit einer ausführlichen Antwort.";
      break;
  }
  d.bodyText = "Guten Tag " + in.sender.contactName + ",\n\nvielen Dank für Ihre Nachricht" +
               (subject.empty() ? "" : " zu „" + subject + "“") + ".\n" + middle +
               "\n\nMit freundlichen Grüßen\n" + in.mailboxName;
  return d;
}

}  // namespace

Analysis analyseMail(const AnalysisInput& in) {
  Analysis a;
  const ParsedMail& m = in.mail;
  const std::string subject = bareSubject(m.subject);
  a.automatic = classifyAutomatic(m.bulk, m.from.address, m.subject);
  // Returns before scoring, so a newsletter that says "Angebot" gets neither a task nor a draft.
  if (a.automatic.kind != AutomaticKind::None) {
    a.label = automaticLabel(a.automatic.kind);
    a.labelConfidence = 0.9;
    a.summary =
        a.label + " von " + senderLabel(in) + (subject.empty() ? "" : ": „" + subject + "“");
    return a;
  }

  const auto sentences = contentSentences(m.bodyText);
  // Quoted earlier messages are taken out first, so their words don't count for this mail.
  const Tokens body = text::tokenize(text::lowerCase(withoutQuotedReply(m.bodyText)));
  const Tokens subjectTokens = text::tokenize(text::lowerCase(subject));
  const auto reference = berlinTime(in.writtenAt);
  auto date = findDatePhrase(body, reference);
  // The body takes precedence; the subject is searched just when the body has no date.
  if (!date) date = findDatePhrase(subjectTokens, reference);
  const Scores s = score(body, subjectTokens, date);

  int label = -1;
  int best = 0;
  int second = 0;
  // Finds the winner and the runner-up in one pass. Totals of 3, 5, 0, 5, 1 pick Terminwunsch,
  // because a later equal score doesn't replace it, and the equal score becomes second.
  for (std::size_t l = 0; l < kLabels; ++l) {
    if (s.total[l] > best) {
      second = best;
      best = s.total[l];
      label = static_cast<int>(l);
    } else if (s.total[l] > second) {
      second = s.total[l];
    }
  }
  if (best < 2) label = -1;  // a label needs at least 2 points
  a.label = label >= 0 ? kLabelNames[static_cast<std::size_t>(label)] : "Sonstiges";
  // Both the score and the lead over the runner-up raise the confidence: 5 points against 5 give
  // 0.70, 5 against 3 give 0.80.
  a.labelConfidence =
      label >= 0 ? rounded(std::min(0.95, 0.45 + 0.05 * best + 0.05 * (best - second))) : 0.5;
  const auto key = keySentences(sentences, label);
  a.summary = summaryOf(in, key, subject, date, label);
  // Label and summary are complete at this point; without permission to propose, the suggestions
  // stay empty and the draft unset.
  if (!in.mayPropose) return a;

  std::string description;
  for (const auto& k : key) description += (description.empty() ? "" : " ") + k;
  description = shorten(description, 400);
  if (auto e = eventSuggestion(in, s, label, date, sentences)) a.suggestions.push_back(*e);
  if (auto t = taskSuggestion(in, s, label, description)) a.suggestions.push_back(*t);
  if (auto n = noteSuggestion(in, label, subject, a.summary)) a.suggestions.push_back(*n);
  a.draft = draftFor(in, label, subject, date);
  return a;
}

}  // namespace rivo::mail
