import { createClient } from "@supabase/supabase-js";
import { describe, expect, it } from "vitest";

import { LEAD_CANDIDATE_PAGE, MAX_CANDIDATE_READS, namePatterns, PATTERN_BUDGET, readLeadCandidates } from "./leadCandidates";
import { findReferencedLead, linkEntriesToLeads } from "./leadLinking";
import type { QuickCaptureEntry } from "./types";

const entry = (rawText: string, extra: Partial<QuickCaptureEntry> = {}): QuickCaptureEntry => ({
  id: `e-${rawText}`,
  type: "task",
  rawText,
  title: rawText,
  ...extra,
});

// What the database's ILIKE does with a pattern: "_" one character, "%" any run, case ignored.
function likeRegExp(pattern: string): RegExp {
  const source = [...pattern].map((ch) => (ch === "_" ? "." : ch === "%" ? ".*" : ch.replace(/[.*+?^${}()|[\]\\]/g, "\\$&"))).join("");
  return new RegExp(`^${source}$`, "isu");
}
const ilike = (value: string, pattern: string) => likeRegExp(pattern).test(value);

const found = (text: string, name: string) => namePatterns(text).some((p) => ilike(name, p));

describe("namePatterns", () => {
  // Each stored name is one that linking finds in the text; the read must bring it.
  it.each<[string, string]>([
    ["Angebot an Müller & Söhne GmbH schicken", "Müller & Söhne GmbH"],
    ["angebot an muller sohne gmbh", "Müller & Söhne GmbH"],
    ["Termin bei MÜLLER-SÖHNE", "Müller & Söhne"],
    ["Rechnung an Kaffeerosterei Muller", "Kaffeerösterei Müller"],
    ["Rechnung an café olé", "Cafe Ole"],
    ["Rechnung an Café Olé", "Café Olé"],
    ["Anruf Hansa", "Hansa"],
    ["Anruf hansa morgen", "„Hansa“"],
    ["Anruf hansa.", "Hansa."],
    ["Spiel 1. FC Köln am Samstag", "1. FC Köln"],
    ["Spiel 1 fc koln", "1. FC Köln"],
    ["Die Große Bau kommt", "Große Bau"],
    ["Besuch bei Dvořák Stahl", "Dvořák Stahl"],
    ["Termin bei Sportverein 9 e. V. Kiel", "Sportverein 9 e. V."],
    ["Termin mit ŠKODA Werk", "Škoda Werk"],
  ])("%j finds %j", (text, name) => {
    expect(findReferencedLead(entry(text), [{ leadId: "l", companyId: "c", companyName: name }])?.leadId).toBe("l");
    expect(found(text, name)).toBe(true);
  });

  it.each<[string, string]>([
    ["Angebot an Müller & Söhne GmbH schicken", "Bäckerei Schulz"],
    ["Angebot an Müller & Söhne GmbH schicken", "Schulz & Müller"],
    ["Spiel 1. FC Köln", "Sportverein 1 e. V."],
    ["Termin in Kiel", "Lübecker Werft"],
  ])("%j does not bring %j", (text, name) => {
    expect(found(text, name)).toBe(false);
  });

  it("looks for a word with too few fixed letters only as the text spells it", () => {
    expect(found("Rechnung an Cafe Ole", "Café Olé")).toBe(false);
    expect(found("Termin mit Skoda Werk", "Škoda Werk")).toBe(false);
    expect(namePatterns("hansa")).toEqual(["hansa%", "_hansa%"]);
  });

  it("makes no pattern of a text without letters, pairs of short words, and loosens no word of vowels alone", () => {
    expect(namePatterns(" - ! ")).toEqual([]);
    expect(namePatterns("ab cd")).toEqual(["ab_%cd%", "_ab_%cd%", "_b_%_d%", "__b_%_d%"]);
    expect(namePatterns("an eine")).toEqual(["an_%eine%", "_an_%eine%", "eine%", "_eine%"]);
    expect(namePatterns("Müller")).toEqual(["m_ller%", "_m_ller%", "m_ll_r%", "_m_ll_r%"]);
  });
});

interface Sent {
  url: URL;
}

/** A backend holding `leads` that answers the candidate reads as the gateway does. */
function backendOf(leads: { id: string; company_id: string; name: string; companyDeleted?: boolean }[]) {
  const sent: Sent[] = [];
  const fetchStub: typeof fetch = async (input) => {
    const url = new URL(typeof input === "string" ? input : input instanceof URL ? input.href : input.url);
    sent.push({ url });
    const or = url.searchParams.get("companies.or") ?? "";
    const patterns = or
      .slice(1, -1)
      .split(",")
      .map((item) => likeRegExp(item.replace(/^name\.ilike\./, "")));
    const from = Number(url.searchParams.get("offset") ?? "0");
    const limit = Number(url.searchParams.get("limit") ?? "1000000");
    const rows = leads
      .filter((l) => !l.companyDeleted && patterns.some((p) => p.test(l.name)))
      .sort((a, b) => (a.id < b.id ? -1 : 1))
      .slice(from, from + limit)
      .map((l) => ({ id: l.id, company_id: l.company_id, companies: { name: l.name } }));
    return new Response(JSON.stringify(rows), { status: 200, headers: { "Content-Type": "application/json" } });
  };
  const client = createClient("http://backend.test", "anon", { global: { fetch: fetchStub }, auth: { persistSession: false } });
  return { client, sent };
}

const many = (count: number) =>
  Array.from({ length: count }, (_, i) => ({ id: `l${String(i).padStart(6, "0")}`, company_id: `c${i}`, name: `Sportverein ${i} e. V.` }));

describe("readLeadCandidates", () => {
  it("finds the lead a text names among 12,000, reading only the leads whose names may occur", async () => {
    const leads = [...many(12_000), { id: "l999999", company_id: "cx", name: "Ostseeblick Müller & Söhne GmbH" }];
    const { client, sent } = backendOf(leads);
    const entries = [entry("Morgen Ostseeblick Müller & Söhne GmbH anrufen")];
    const candidates = await readLeadCandidates(client, "w1", entries);
    expect(candidates).toEqual([{ leadId: "l999999", companyId: "cx", companyName: "Ostseeblick Müller & Söhne GmbH" }]);
    expect(linkEntriesToLeads(entries, candidates)[0]?.matchedLeadId).toBe("l999999");
    expect(sent).toHaveLength(1);
    const params = sent[0]!.url.searchParams;
    expect(sent[0]!.url.pathname).toBe("/rest/v1/leads");
    expect(params.get("select")).toBe("id,company_id,companies!inner(name)");
    expect(params.get("workspace_id")).toBe("eq.w1");
    expect(params.get("deleted_at")).toBe("is.null");
    expect(params.get("companies.deleted_at")).toBe("is.null");
    expect(params.get("order")).toBe("id.asc");
    expect(params.get("limit")).toBe(String(LEAD_CANDIDATE_PAGE));
  });

  it("reads on past a full page and over several requests when the text is long", async () => {
    // 2,500 companies named like a word of the text, and a text of many words.
    const twins = Array.from({ length: 2_500 }, (_, i) => ({ id: `t${String(i).padStart(5, "0")}`, company_id: `k${i}`, name: "Hafen" }));
    const words = Array.from({ length: 400 }, (_, i) => `Wort${i}`).join(" ");
    const { client, sent } = backendOf([...twins, { id: "z1", company_id: "kz", name: "Zander Werft" }]);
    const candidates = await readLeadCandidates(client, "w1", [entry(`${words} Hafen und Zander Werft`)]);
    expect(candidates).toHaveLength(2_501);
    expect(candidates[0]?.leadId).toBe("t00000");
    expect(new Set(sent.map((s) => s.url.searchParams.get("companies.or"))).size).toBeGreaterThan(1);
    for (const s of sent) expect(encodeURIComponent(s.url.searchParams.get("companies.or") ?? "").length).toBeLessThan(PATTERN_BUDGET + 100);
    expect(sent.some((s) => s.url.searchParams.get("offset") === String(LEAD_CANDIDATE_PAGE))).toBe(true);
  });

  it("reads at most MAX_CANDIDATE_READS times for a capture of very many words, the first words first", async () => {
    const words = Array.from({ length: 5_000 }, (_, i) => `Begriff${i}`).join(" ");
    const { client, sent } = backendOf([{ id: "l1", company_id: "c1", name: "Begriff0 GmbH" }]);
    const candidates = await readLeadCandidates(client, "w1", [entry(words)]);
    expect(sent).toHaveLength(MAX_CANDIDATE_READS);
    expect(candidates.map((c) => c.leadId)).toEqual(["l1"]);
  });

  it("offers no lead of a deleted company", async () => {
    const { client } = backendOf([{ id: "l1", company_id: "c1", name: "Kranichhof Altbau GmbH", companyDeleted: true }]);
    expect(await readLeadCandidates(client, "w1", [entry("Anruf Kranichhof Altbau GmbH")])).toEqual([]);
  });

  it("reads nothing for entries already linked, and a failed read links nothing", async () => {
    const { client, sent } = backendOf([]);
    expect(await readLeadCandidates(client, "w1", [entry("Hansa", { matchedLeadId: "x" })])).toEqual([]);
    expect(sent).toHaveLength(0);
    const failing = createClient("http://backend.test", "anon", {
      global: { fetch: async () => new Response(JSON.stringify({ message: "boom" }), { status: 500 }) },
      auth: { persistSession: false },
    });
    expect(await readLeadCandidates(failing, "w1", [entry("Anruf Hansa")])).toEqual([]);
  });
});
