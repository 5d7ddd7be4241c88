// Linking proposed entries to the workspace's existing leads by the company names their texts
// mention: whole words only, the longest name wins, and a capture that names exactly one lead
// links its tasks, appointments, notes and documents to it.
import type { LeadReference, QuickCaptureEntry } from "./types";

/** A company name must be at least this long after normalisation to be linked by name. */
export const MIN_LINKED_NAME_LENGTH = 4;

/** Lower case, without accents (ä → a, ß stays), every run of other characters one blank, trimmed. */
export function normalizeForMatching(text: string): string {
  return text
    .toLowerCase()
    .normalize("NFKD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/[^\p{L}\p{N}]+/gu, " ")
    .trim();
}

export function findReferencedLead(entry: QuickCaptureEntry, leads: readonly LeadReference[]): LeadReference | null {
  const texts = [entry.contactNameHint, entry.title, entry.rawText, entry.description].filter(
    (t): t is string => t !== undefined,
  );
  const haystack = ` ${normalizeForMatching(texts.join(" "))} `;
  let best: LeadReference | null = null;
  let bestLength = 0;
  for (const lead of leads) {
    const name = normalizeForMatching(lead.companyName);
    if (name.length < MIN_LINKED_NAME_LENGTH || name.length <= bestLength) continue;
    if (haystack.includes(` ${name} `)) {
      best = lead;
      bestLength = name.length;
    }
  }
  return best;
}

function linkTo(entry: QuickCaptureEntry, lead: LeadReference): QuickCaptureEntry {
  const linked: QuickCaptureEntry = {
    ...entry,
    matchedLeadId: lead.leadId,
    matchedLeadName: lead.companyName,
    matchedCompanyName: lead.companyName,
  };
  const companyId = lead.companyId || entry.matchedCompanyId;
  if (companyId) linked.matchedCompanyId = companyId;
  return linked;
}

export function linkEntriesToLeads(
  entries: readonly QuickCaptureEntry[],
  leads: readonly LeadReference[],
): QuickCaptureEntry[] {
  if (leads.length === 0) return [...entries];
  const own = entries.map((e) => (e.matchedLeadId ? null : findReferencedLead(e, leads)));
  const ids = new Set<string>();
  for (const [i, e] of entries.entries()) {
    const id = e.matchedLeadId ?? own[i]?.leadId;
    if (id) ids.add(id);
  }
  const single = ids.size === 1 ? (own.find((r) => r !== null) ?? null) : null;
  return entries.map((entry, i) => {
    if (entry.matchedLeadId) return entry;
    const reference = own[i] ?? null;
    switch (entry.type) {
      case "lead": {
        if (!reference) return entry;
        const { reasonUnclear: _reason, ...rest } = entry;
        return linkTo(
          {
            ...rest,
            type: "note",
            title: `Notiz: ${reference.companyName}`,
            description: entry.description ?? entry.rawText,
          },
          reference,
        );
      }
      case "task":
      case "event":
      case "note":
      case "document": {
        const target = reference ?? single;
        return target ? linkTo(entry, target) : entry;
      }
      default:
        return entry;
    }
  });
}
