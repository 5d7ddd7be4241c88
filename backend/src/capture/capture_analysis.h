#pragma once
// The analysis service's answer without a language model: German rules that turn each sentence
// into one typed entry (task, event, lead, note, idea or unclear) by keywords, with its date
// phrase, contact name, e-mail address, phone number, length and place; every document file
// becomes a document entry with a short summary, every voice note a line of the transcript.
// Deterministic: the same input gives the same reply.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rivo::backend {

struct AnalysedFile {
  std::string path;
  std::string name;
  std::string mimeType;
  std::string kind;  // "audio" or "document"
  std::int64_t sizeBytes = 0;
  std::optional<std::string> text;  // the content of a small text document, when read
};

// {entries, summary, transcript} as the page expects them.
nlohmann::json analyseCapture(std::string_view text, const std::vector<AnalysedFile>& files);

// One sentence → one entry.
nlohmann::json analyseSentence(std::string_view sentence);

// "PDF-Dokument „Angebot.pdf“ (340 KB)"; a text document adds its first line.
std::string documentSummary(const AnalysedFile& file);

// 1023 → "1023 B", 1024 → "1 KB", 1572864 → "1,5 MB".
std::string formatFileSize(std::int64_t bytes);

// "1 Eintrag erkannt", "3 Einträge erkannt", "Keine Einträge erkannt".
std::string entryCountSummary(std::size_t count);

}  // namespace rivo::backend
