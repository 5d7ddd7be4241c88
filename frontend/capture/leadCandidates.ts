// The leads a capture may name, read by the words of its entries instead of as one capped list: a
// workspace of any size gives every lead whose company name can occur in the texts, and linking
// (findReferencedLead) then decides in memory as before. Only leads of live companies are read.
//
// The read asks for company names that begin with a word of a text (followed by the next word) or
// that are one word of a text, as case-insensitive `ilike` patterns. A letter that a stored name
// may spell with a mark (ä, é, ç, ñ, š …: the vowels and y, c, n, s, z) and every letter that is not
// plain ASCII matches any one character ("_"), since normalisation folds those marks away; so the
// patterns find every name normalisation would match, as long as each of its letters is one
// character (composed form) and at most one sign stands before its first word. A consonant with a
// mark other than those (ř, ğ) is found when the text spells it so too.
import type { SupabaseClient } from "@supabase/supabase-js";

import type { LeadReference, QuickCaptureEntry } from "./types";

/** Rows of one read, and the length the patterns of one read may take in the address. */
export const LEAD_CANDIDATE_PAGE = 1_000;
export const PATTERN_BUDGET = 6_000;
/** Reads that run side by side. */
const PARALLEL_READS = 4;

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

// A loosened pattern with too few fixed letters would match a large part of any workspace ("an
// eine" would match every longer name), so such a name is found only as the text spells it: a
// loosened one-word name needs one fixed letter, a loosened pair one in its first word and two.
const LOOSE_SINGLE_MIN_FIXED = 1;
const LOOSE_PAIR_MIN_FIXED = 2;

/**
 * The `ilike` patterns of company names that may occur in one text: a one-word name (with a sign
 * before or after it), and a name whose first two words follow each other in the text.
 */
export function namePatterns(text: string): string[] {
  const words = patternWords(text);
  const patterns = new Set<string>();
  const add = (...found: string[]) => found.forEach((p) => patterns.add(p));
  for (const [i, word] of words.entries()) {
    if (word.chars.length >= 4) {
      for (const own of [spelled(word), loosened(word)]) {
        if (own === spelled(word) || fixedSigns(own) >= LOOSE_SINGLE_MIN_FIXED) add(own, `_${own}`, `${own}_`, `_${own}_`);
      }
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
  const patterns = [...new Set(linkingTexts(entries).flatMap(namePatterns))].sort();
  if (patterns.length === 0) return [];
  const groups = inGroups(patterns);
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
