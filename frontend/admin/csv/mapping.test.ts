// Header matching and the records built from data rows.
import { describe, expect, it } from "vitest";
import { COMPANY_EXPORT_HEADERS, CONTACT_EXPORT_HEADERS, IMPORT_ERROR_HEADERS, LEAD_EXPORT_HEADERS } from "./exportHeaders";
import { guessMapping, normalizeHeader, type ImportMapping } from "./importFields";
import { toRecords } from "./records";

describe("guessMapping", () => {
  it.each<[string, string[], ImportMapping]>([
    ["Firma, PLZ, Ort", ["Firma", "PLZ", "Ort"], { company: 0, city: 2 }],
    ["Name is the company", ["Name"], { company: 0 }],
    ["Firma before an earlier Name, which is the contact's", ["Name", "Firma"], { company: 1, contactFullName: 0 }],
    ["Firma before a later Name", ["Firma", "Name"], { company: 0, contactFullName: 1 }],
    ["Name 1 and Name 2 of an address list: the first is the company", ["Name 1", "Name 2", "Ort"], { company: 0, city: 2 }],
    ["a Name that is the company leaves Ansprechpartner the contact", ["Name", "Ansprechpartner"], { company: 0, contactFullName: 1 }],
    ["Name des Vereins is the company in the prefix pass", ["Name des Vereins", "Vorname", "Nachname"], { company: 0, firstName: 1, lastName: 2 }],
    ["Position before Titel", ["Anrede", "Titel", "Vorname", "Nachname", "Position"], { firstName: 2, lastName: 3, jobTitle: 4 }],
    ["Titel without Position is the job title", ["Firma", "Titel"], { company: 0, jobTitle: 1 }],
    ["first and last name", ["Vorname", "Nachname"], { firstName: 0, lastName: 1 }],
    ["Telefon mobil in the prefix pass", ["Firma", "Telefon mobil"], { company: 0, phone: 1 }],
    ["an exact header beats an earlier prefix", ["Telefon mobil", "Telefon"], { phone: 1 }],
    ["Straße matches nothing", ["Straße"], {}],
    ["umlauts, case and punctuation", ["FIRMENNAME", "E-Mail-Adresse", "Web-Seite", "Größe"], { company: 0, email: 1, website: 2 }],
    ["spelled-out umlauts", ["Ansprechpartner", "Funktion", "Handy"], { contactFullName: 0, jobTitle: 1, phone: 2 }],
    ["English headers", ["Company", "City", "Type", "First Name", "Last Name", "Job Title", "Email", "Phone"],
      { company: 0, city: 1, companyType: 2, firstName: 3, lastName: 4, jobTitle: 5, email: 6, phone: 7 }],
    ["a column goes to one field only", ["Kontakt", "Kontakt"], { contactFullName: 0 }],
    ["empty headers match nothing", ["", "Firma", "  "], { company: 1 }],
  ])("%s", (_name, headers, expected) => {
    expect(guessMapping(headers)).toEqual(expected);
  });

  it.each<[string, readonly string[], ImportMapping]>([
    ["the company export", COMPANY_EXPORT_HEADERS, { company: 0, city: 1, website: 2, companyType: 3 }],
    ["the contact export", CONTACT_EXPORT_HEADERS, { contactFullName: 0, firstName: 1, lastName: 2, jobTitle: 3, company: 4, email: 5, phone: 6 }],
    ["the lead export", LEAD_EXPORT_HEADERS, { company: 0, city: 1 }],
    ["the list of an import's errors", IMPORT_ERROR_HEADERS, { company: 1 }],
  ])("maps every importable column of %s to its field", (_name, headers, expected) => {
    expect(guessMapping(headers)).toEqual(expected);
  });

  it.each([
    ["Straße", "strasse"],
    ["Strasse", "strasse"],
    ["Ärger-Öl Übung", "argerolubung"],
    ["E-Mail 2", "email"],
  ])("normalises %s to %s", (header, expected) => {
    expect(normalizeHeader(header)).toBe(expected);
  });
});

describe("toRecords", () => {
  const mapping: ImportMapping = { company: 0, city: 1, contactFullName: 2, firstName: 3, lastName: 4, email: 5, jobTitle: 6, phone: 7 };

  it.each([
    ["a row without a company is left out", ["", "Kiel", "Anna"], []],
    ["a company alone, without a contact", ["TSV", "Kiel"], [{ row: 2, company: "TSV", city: "Kiel" }]],
    ["first and last name joined as full name", ["TSV", "", "", "Anna", "Berg"],
      [{ row: 2, company: "TSV", contact: { fullName: "Anna Berg", firstName: "Anna", lastName: "Berg" } }]],
    ["only a last name", ["TSV", "", "", "", "Berg"], [{ row: 2, company: "TSV", contact: { fullName: "Berg", lastName: "Berg" } }]],
    ["only an e-mail: the e-mail is the name", ["TSV", "", "", "", "", "a@b.de"],
      [{ row: 2, company: "TSV", contact: { fullName: "a@b.de", email: "a@b.de" } }]],
    ["the full-name column wins over the parts", ["TSV", "", "Dr. A. Berg", "Anna", "Berg", "", "Vorstand", "040 1"],
      [{ row: 2, company: "TSV", contact: { fullName: "Dr. A. Berg", firstName: "Anna", lastName: "Berg", jobTitle: "Vorstand", phone: "040 1" } }]],
    ["a position without a name makes no contact", ["TSV", "", "", "", "", "", "Vorstand"], [{ row: 2, company: "TSV" }]],
    ["a short row reads the missing cells as empty", ["TSV"], [{ row: 2, company: "TSV" }]],
    ["cells are trimmed", ["  TSV  ", "  "], [{ row: 2, company: "TSV" }]],
  ])("%s", (_name, row, expected) => {
    expect(toRecords([row], mapping)).toEqual(expected);
  });

  it("counts only records with a company and keeps each row's own number", () => {
    const rows = [["A"], [""], ["B"], ["C"]];
    expect(toRecords(rows, { company: 0 }).map((record) => [record.company, record.row])).toEqual([["A", 2], ["B", 4], ["C", 5]]);
    expect(toRecords(rows, { company: 0 }, [2, 5, 9, 10]).map((record) => record.row)).toEqual([2, 9, 10]);
  });

  it("builds nothing without a company column", () => {
    expect(toRecords([["TSV", "Kiel"]], { city: 1 })).toEqual([]);
  });
});
