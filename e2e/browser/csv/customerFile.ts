// A realistic customer list as a spreadsheet on German Windows saves it (Windows-1252, ";", CRLF),
// with rows that repeat companies and e-mails of the file and of the workspace, and what an import
// of it must create.
import type { CsvWorkspace } from "./workspaceFixture";

export interface CustomerFile {
  bytes: Buffer;
  dataRows: number;
  expected: {
    records: number;
    companiesCreated: number;
    companiesExisting: number;
    contactsCreated: number;
    contactsSkipped: number;
    leadsCreated: number;
  };
  /** A few companies the import must create, with their place. */
  samples: { name: string; city: string }[];
}

const HEADER = ["Firma", "PLZ", "Ort", "Website", "Typ", "Vorname", "Nachname", "Position", "E-Mail", "Telefon"];
const CITIES = ["Lübeck", "Köln", "München", "Kiel", "Düsseldorf"];

export function encodeWindows1252(text: string): Buffer {
  return Buffer.from(
    Array.from(text, (char) => {
      if (char === "€") return 0x80;
      const code = char.charCodeAt(0);
      if (code > 0xff || (code >= 0x80 && code <= 0x9f)) throw new Error(`not in this file's alphabet: ${char}`);
      return code;
    }),
  );
}

/**
 * `newCompanies` distinct companies with a contact each, then rows that repeat them, rows of the
 * workspace's own companies and e-mails, rows without a company and companies without a contact.
 * `scale` (from 0 to 1) shrinks every group alike (2,000 data rows at 1).
 */
export function customerFile(workspace: Pick<CsvWorkspace, "companies" | "emails">, scale = 1): CustomerFile {
  const n = (count: number) => Math.max(1, Math.round(count * scale));
  const counts = {
    fresh: n(1400),
    secondContact: n(300),
    repeatedEmail: n(150),
    workspaceCompany: Math.min(n(20), workspace.companies.length),
    workspaceEmail: Math.min(n(20), workspace.emails.length),
    noCompany: n(60),
    noContact: n(50),
  };
  const fresh = Array.from({ length: counts.fresh }, (_, i) => ({
    name: `TSV Grün-Weiß ${i + 1}`,
    city: CITIES[i % CITIES.length]!,
    email: `kontakt${i + 1}@gruen-weiss-${i + 1}.de`,
  }));
  const rows: string[][] = [];
  fresh.forEach((company, i) =>
    rows.push([company.name, "24103", company.city, `www.gruen-weiss-${i + 1}.de`, "Sportverein", "Jürgen", `Müller ${i + 1}`, "Vorstand", company.email, `+49 431 ${1000 + i}`]),
  );
  const rest: string[][] = [];
  for (let i = 0; i < counts.secondContact; i += 1) {
    const company = fresh[(i * 7) % fresh.length]!;
    // Case and blanks of the name differ; the company is the same.
    rest.push([company.name.toLowerCase().replace(" ", "  "), "", company.city, "", "", "Käthe", `Schröder ${i}`, "Kassenwartin", `zweit${i}@verein.de`, ""]);
  }
  for (let i = 0; i < counts.repeatedEmail; i += 1) {
    const company = fresh[(i * 11) % fresh.length]!;
    rest.push([company.name, "", company.city, "", "", "Jürgen", "Doppelt", "", company.email.toUpperCase(), ""]);
  }
  for (let i = 0; i < counts.workspaceCompany; i += 1) {
    const company = workspace.companies[i]!;
    rest.push([company.name, "", company.city, "", "", "Björn", `Neu ${i}`, "Trainer", `trainer${i}@bestand.test`, ""]);
  }
  for (let i = 0; i < counts.workspaceEmail; i += 1) {
    rest.push([`Neuer Verein ${i + 1}`, "", "Hamburg", "", "", "Bernd", "Bestand", "", workspace.emails[i]!.toUpperCase(), ""]);
  }
  for (let i = 0; i < counts.noCompany; i += 1) {
    rest.push(["", "", "Bremen", "", "", "Otto", `Ohnefirma ${i}`, "", `ohne${i}@firma.de`, ""]);
  }
  for (let i = 0; i < counts.noContact; i += 1) {
    rest.push([`Förderverein 1€ Spende ${i + 1}`, "", "Göttingen", "", "Verein; gemeinnützig", "", "", "", "", ""]);
  }
  // Spread the other rows over the file's second half, in a fixed order.
  rest.sort((a, b) => hash(a.join("|")) - hash(b.join("|")));
  rows.push(...rest);

  const cell = (text: string) => (/[;"\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text);
  const text = [HEADER, ...rows].map((cells) => cells.map(cell).join(";")).join("\r\n") + "\r\n";
  const companiesCreated = counts.fresh + counts.workspaceEmail + counts.noContact;
  return {
    bytes: encodeWindows1252(text),
    dataRows: rows.length,
    expected: {
      records: rows.length - counts.noCompany,
      companiesCreated,
      companiesExisting: counts.workspaceCompany,
      contactsCreated: counts.fresh + counts.secondContact + counts.workspaceCompany,
      contactsSkipped: counts.repeatedEmail + counts.workspaceEmail,
      leadsCreated: companiesCreated,
    },
    samples: [fresh[0]!, fresh[fresh.length - 1]!, { name: "Förderverein 1€ Spende 1", city: "Göttingen" }],
  };
}

function hash(text: string): number {
  let value = 2166136261;
  for (let i = 0; i < text.length; i += 1) value = Math.imul(value ^ text.charCodeAt(i), 16777619);
  return value >>> 0;
}
