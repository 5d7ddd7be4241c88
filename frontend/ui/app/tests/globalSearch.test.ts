import { describe, expect, it, vi } from "vitest";
import { installFakeFetch, jsonResponse } from "../../../data/testing/fakeFetch";
import { fetchGlobalSearchResults, type SearchReaders } from "../palette/globalSearch";

function readers(overrides: Partial<SearchReaders> = {}): SearchReaders {
  return {
    companies: vi.fn(async () => []),
    contacts: vi.fn(async () => []),
    leads: vi.fn(async () => []),
    ...overrides,
  };
}

const company = (n: number, city: string | null = null) => ({ id: `c${n}`, name: `Firma ${n}`, city });

describe("global search", () => {
  it("reads nothing for a blank text", async () => {
    const r = readers();
    expect(await fetchGlobalSearchResults({ workspaceId: "w", search: "   " }, r)).toEqual([]);
    expect(r.companies).not.toHaveBeenCalled();
  });

  it("keeps five per kind, companies then contacts then leads, with trimmed text", async () => {
    const r = readers({
      companies: vi.fn(async () => Array.from({ length: 7 }, (_, i) => company(i))),
      contacts: vi.fn(async () => [
        { id: "p1", full_name: "Eva", job_title: "CEO", companies: { name: "Acme" } },
        { id: "p2", full_name: "Otto", job_title: null, companies: null },
      ]),
      leads: vi.fn(async () => Array.from({ length: 9 }, (_, i) => ({ id: `l${i}`, score: 87.6, companies: { name: "Acme" } }))),
    });
    const hits = await fetchGlobalSearchResults({ workspaceId: "w", search: " acme " }, r);
    expect(r.companies).toHaveBeenCalledWith("w", "acme");
    expect(hits.map((h) => h.kind)).toEqual([...Array(5).fill("company"), "contact", "contact", ...Array(5).fill("lead")]);
  });

  it.each([
    ["company without city", { companies: async () => [company(1)] }, { title: "Firma 1", subtitle: undefined, href: "/(app)/(tabs)/crm/companies/c1" }],
    ["company with city", { companies: async () => [company(1, "Kiel")] }, { title: "Firma 1", subtitle: "Kiel", href: "/(app)/(tabs)/crm/companies/c1" }],
    [
      "contact with job title only",
      { contacts: async () => [{ id: "p", full_name: "Eva", job_title: "CEO", companies: null }] },
      { title: "Eva", subtitle: "CEO", href: "/(app)/(tabs)/crm/contacts/p" },
    ],
    [
      "contact with company",
      { contacts: async () => [{ id: "p", full_name: "Eva", job_title: "CEO", companies: { name: "Acme" } }] },
      { title: "Eva", subtitle: "Acme", href: "/(app)/(tabs)/crm/contacts/p" },
    ],
    [
      "contact with neither",
      { contacts: async () => [{ id: "p", full_name: "Eva", job_title: null, companies: null }] },
      { title: "Eva", subtitle: undefined, href: "/(app)/(tabs)/crm/contacts/p" },
    ],
    [
      "lead without company, rounded score",
      { leads: async () => [{ id: "l", score: 87.6, companies: null }] },
      { title: "Unbekanntes Unternehmen", subtitle: "Score 88", href: "/(app)/(tabs)/crm/lead/l" },
    ],
    ["lead without score", { leads: async () => [{ id: "l", score: null, companies: { name: "Acme" } }] }, { title: "Acme", subtitle: undefined, href: "/(app)/(tabs)/crm/lead/l" }],
  ] as const)("%s", async (_name, override, expected) => {
    const [hit] = await fetchGlobalSearchResults({ workspaceId: "w", search: "x" }, readers(override as Partial<SearchReaders>));
    expect({ title: hit?.title, subtitle: hit?.subtitle, href: hit?.href }).toEqual(expected);
  });

  it("fails as a whole when one read fails", async () => {
    const r = readers({ companies: async () => [company(1)], leads: async () => Promise.reject(new Error("kaputt")) });
    await expect(fetchGlobalSearchResults({ workspaceId: "w", search: "x" }, r)).rejects.toThrow("kaputt");
  });

  it("reads the typed text literally and puts leads without a score after the scored ones", async () => {
    const fake = installFakeFetch(() => jsonResponse([]));
    try {
      await fetchGlobalSearchResults({ workspaceId: "w", search: "50%_Rabatt" });
    } finally {
      fake.restore();
    }
    const byTable = Object.fromEntries(fake.requests.map((r) => [new URL(r.url).pathname.split("/").pop(), new URL(r.url).searchParams]));
    expect(byTable.companies?.get("name")).toBe("ilike.%50\\%\\_Rabatt%");
    expect(byTable.contacts?.get("full_name")).toBe("ilike.%50\\%\\_Rabatt%");
    expect(byTable.leads?.get("companies.name")).toBe("ilike.%50\\%\\_Rabatt%");
    expect(byTable.leads?.get("order")).toBe("score.desc.nullslast");
  });
});
