// The leads a capture may name, read by the words of its entries instead of as one capped list: a
// workspace of any size gives every lead whose company name can occur in the texts, and linking
// (findReferencedLead) then decides in memory as before. Only leads of live companies are read.
//
// The read asks for company names that begin with a word of a text (a short word: followed by the
// next one), as case-insensitive `ilike` patterns. Every letter that the text has as no plain ASCII
// matches any one character ("_"), and so, where enough other letters stay fixed, does a letter
// that a stored name may spell with a mark (ä, é, ç, ñ, š …: the vowels and y, c, n, s, z), since
// normalisation folds those marks away. So the patterns find every name normalisation would match
// that is spelled as in the text, and one with marks the text leaves out unless too few letters
// stay fixed ("Cafe" does not find "Café"); each letter of a stored name counts as one character
// (composed form), and at most one sign may stand before its first word. A capture of very many
// words is looked for by its first MAX_CANDIDATE_READS reads' worth of words.
import type { SupabaseClient } from "@supabase/supabase-js";

import type { LeadReference, QuickCaptureEntry } from "./types";

/** Rows of one read, and the length the patterns of one read may take in the address. */
export const LEAD_CANDIDATE_PAGE = 1_000;
export const PATTERN_BUDGET = 12_000;
/** Reads that run side by side, and at most this many for one capture (the words after them are not looked for). */
const PARALLEL_READS = 4;
export const MAX_CANDIDATE_READS = 24;

const LOOSE_LETTERS = new Set("aeiouycnsz");
const LETTER_OR_DIGIT = /[\p{L}\p{N}]/u;

/**
 * One word as normalisation gives it; per character whether the text has it as no plain ASCII
 * letter (`marked`), and whether a stored name may spell it otherwise (`loose`).
 */
interface PatternWord {
  chars: string[];
  marked: boolean[];
  loose: boolean[];
}

/** The words of a text, folded character by character as normalizeForMatching folds the whole text. */
export function patternWords(text: string): PatternWord[] {
  const words: PatternWord[] = [];
  let word: PatternWord = { chars: [], marked: [], loose: [] };
  const end = () => {
    if (word.chars.length > 0) words.push(word);
    word = { chars: [], marked: [], loose: [] };
  };
  for (const raw of text) {
    const folded = raw.toLowerCase().normalize("NFKD").replace(/[\u0300-\u036f]/g, "");
    for (const ch of folded) {
      if (!LETTER_OR_DIGIT.test(ch)) {
        end();
        continue;
      }
      const marked = raw.charCodeAt(0) > 0x7f || ch.charCodeAt(0) > 0x7f;
      word.chars.push(ch);
      word.marked.push(marked);
      word.loose.push(marked || LOOSE_LETTERS.has(ch));
    }
  }
  end();
  return words;
}

/** A word as the text spells it ("_" only for what is no plain ASCII there), or with every loose letter open. */
const spelled = (word: PatternWord) => word.chars.map((ch, i) => (word.marked[i] ? "_" : ch)).join("");
const loosened = (word: PatternWord) => word.chars.map((ch, i) => (word.loose[i] ? "_" : ch)).join("");
const fixedSigns = (pattern: string) => pattern.replace(/[_%]/g, "").length;

// A loosened pattern with too few fixed letters would match a large part of any workspace ("h____%"
// for "hansa"), so such a word is looked for only as the text spells it: a loosened word that
// begins a name needs three fixed letters, a loosened pair one in its first word and two in all.
const LOOSE_PREFIX_MIN_FIXED = 3;
const LOOSE_PAIR_MIN_FIXED = 2;

/**
 * The `ilike` patterns of company names that may occur in one text, in the order of its words: a
 * name that begins with a word of four or more letters (with at most one sign before it), and a
 * name whose first word is shorter (it is linked only with more words) followed by the next word.
 */
export function namePatterns(text: string): string[] {
  const words = patternWords(text);
  const patterns = new Set<string>();
  const add = (...found: string[]) => found.forEach((p) => patterns.add(p));
  for (const [i, word] of words.entries()) {
    if (word.chars.length >= 4) {
      add(`${spelled(word)}%`, `_${spelled(word)}%`);
      const loose = loosened(word);
      if (fixedSigns(loose) >= LOOSE_PREFIX_MIN_FIXED) add(`${loose}%`, `_${loose}%`);
      continue;
    }
    const next = words[i + 1];
    if (!next) continue;
    const exact = `${spelled(word)}_%${spelled(next)}%`;
    const loose = `${loosened(word)}_%${loosened(next)}%`;
    add(exact, `_${exact}`);
    if (fixedSigns(loosened(word)) >= 1 && fixedSigns(loose) >= LOOSE_PAIR_MIN_FIXED) add(loose, `_${loose}`);
  }
  return [...patterns];
}


/** The texts linking searches in, one per entry that is not linked yet (as findReferencedLead joins them). */
export function linkingTexts(entries: readonly QuickCaptureEntry[]): string[] {
  return entries
    .filter((e) => !e.matchedLeadId)
    .map((e) => [e.contactNameHint, e.title, e.rawText, e.description].filter((t): t is string => t !== undefined).join(" "));
}

/** The patterns in groups whose filter fits into one address. */
function inGroups(patterns: readonly string[]): string[][] {
  const groups: string[][] = [];
  let group: string[] = [];
  let length = 0;
  for (const p of patterns) {
    const size = encodeURIComponent(`name.ilike.${p},`).length;
    if (group.length > 0 && length + size > PATTERN_BUDGET) {
      groups.push(group);
      group = [];
      length = 0;
    }
    group.push(p);
    length += size;
  }
  if (group.length > 0) groups.push(group);
  return groups;
}

interface CandidateRow {
  id: string;
  company_id: string | null;
  companies: { name: string | null } | null;
}

async function readGroup(client: SupabaseClient, workspaceId: string, patterns: readonly string[]): Promise<CandidateRow[]> {
  const rows: CandidateRow[] = [];
  for (let from = 0; ; from += LEAD_CANDIDATE_PAGE) {
    const { data, error } = await client
      .from("leads")
      .select("id, company_id, companies!inner(name)")
      .eq("workspace_id", workspaceId)
      .is("deleted_at", null)
      .is("companies.deleted_at", null)
      .or(patterns.map((p) => `name.ilike.${p}`).join(","), { referencedTable: "companies" })
      .order("id")
      .range(from, from + LEAD_CANDIDATE_PAGE - 1);
    if (error || !data) throw new Error(error?.message ?? "no rows");
    rows.push(...(data as unknown as CandidateRow[]));
    if (data.length < LEAD_CANDIDATE_PAGE) return rows;
  }
}

/**
 * The live leads of live companies whose names may occur in the entries' texts, in the order of
 * their ids. A failed read gives an empty list (linking then links nothing).
 */
export async function readLeadCandidates(
  client: SupabaseClient,
  workspaceId: string,
  entries: readonly QuickCaptureEntry[],
): Promise<LeadReference[]> {
  const patterns = [...new Set(linkingTexts(entries).flatMap(namePatterns))];
  if (patterns.length === 0) return [];
  const groups = inGroups(patterns).slice(0, MAX_CANDIDATE_READS);
  const found = new Map<string, LeadReference>();
  try {
    for (let at = 0; at < groups.length; at += PARALLEL_READS) {
      const answers = await Promise.all(groups.slice(at, at + PARALLEL_READS).map((g) => readGroup(client, workspaceId, g)));
      for (const row of answers.flat()) {
        found.set(row.id, { leadId: row.id, companyId: row.company_id ?? "", companyName: row.companies?.name ?? "" });
      }
    }
  } catch {
    return [];
  }
  return [...found.values()].sort((a, b) => (a.leadId < b.leadId ? -1 : a.leadId > b.leadId ? 1 : 0));
}
