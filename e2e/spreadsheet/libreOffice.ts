// LibreOffice Calc without a desktop (`soffice --headless`): converting files with the text filter's
// options, as a user saves a sheet as CSV or opens a CSV file in it. Every call gets a profile folder
// of its own, so calls side by side (and other test runs on the machine) never share an instance.
import { execFile } from "node:child_process";
import { mkdtemp, readdir, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

/** LibreOffice's name of its CSV filter. */
export const CSV_FILTER = "Text - txt - csv (StarCalc)";

// Character sets by LibreOffice's numbers.
export const CHARSET = { windows1252: 1, utf8: 76, utf16: 65535 } as const;
// German (Germany) as a language number.
const GERMAN = 1031;

/** What "Speichern unter → Text CSV" writes: separator, character set, whether every text is quoted. */
export interface CsvSaveOptions {
  separator: ";" | "," | "\t";
  charset: number;
  quoteAllText: boolean;
}

/** The export tokens of the CSV filter: separator, quote, character set, first line, then "quote all text". */
export function saveFilterOptions({ separator, charset, quoteAllText }: CsvSaveOptions): string {
  return [separator.charCodeAt(0), 34, charset, 1, "", 0, quoteAllText].join(",");
}

/**
 * The text import dialog's settings on first use: split at tab, comma and semicolon, double quotes,
 * UTF-8 (what the byte-order mark of the file says), German, quoted fields not forced to text, no
 * special-number detection, spaces kept; `evaluateFormulas` is the dialog's "Formeln auswerten".
 */
export function openFilterOptions(evaluateFormulas: boolean): string {
  const separators = ["\t", ",", ";"].map((char) => char.charCodeAt(0)).join("/");
  return [separators, 34, CHARSET.utf8, 1, "", GERMAN, false, false, false, false, false, -1, evaluateFormulas].join(",");
}

let running = 0;
const waiting: (() => void)[] = [];
// soffice starts slowly and uses a core while it runs; a few at a time keep a shared machine usable.
const MAX_RUNNING = 3;

async function slot<T>(work: () => Promise<T>): Promise<T> {
  if (running >= MAX_RUNNING) await new Promise<void>((resolve) => waiting.push(resolve));
  running += 1;
  try {
    return await work();
  } finally {
    running -= 1;
    waiting.shift()?.();
  }
}

// A German LibreOffice: numbers without a format of their own show as in Germany ("-12,5"). It takes
// the locale's name from the environment, whether or not the system has that locale installed.
const GERMAN_LOCALE = { LC_ALL: "de_DE.UTF-8", LANG: "de_DE.UTF-8" };

function soffice(args: string[]): Promise<void> {
  return new Promise((resolve, reject) => {
    execFile("soffice", args, { timeout: 180_000, env: { ...process.env, ...GERMAN_LOCALE } }, (error, stdout, stderr) =>
      error ? reject(new Error(`soffice ${args.join(" ")} failed: ${error.message}\n${stdout}\n${stderr}`)) : resolve(),
    );
  });
}

export interface Conversion {
  /** Files to convert, in one soffice start. */
  inputs: string[];
  /** Target, e.g. "fods" or "csv:Text - txt - csv (StarCalc):59,34,76,1". */
  convertTo: string;
  /** The filter (and its options) to open the inputs with; LibreOffice's choice when absent. */
  inputFilter?: string;
  outDir: string;
}

/** Converts the inputs into `outDir` and returns the names of the files written there. */
export function convert({ inputs, convertTo, inputFilter, outDir }: Conversion): Promise<string[]> {
  return slot(async () => {
    const profile = await mkdtemp(join(tmpdir(), "rivo-soffice-"));
    try {
      const args = [`-env:UserInstallation=${pathToFileURL(profile).href}`, "--headless", "--norestore", "--nolockcheck"];
      if (inputFilter) args.push(`--infilter=${inputFilter}`);
      await soffice([...args, "--convert-to", convertTo, "--outdir", outDir, ...inputs]);
    } finally {
      await rm(profile, { recursive: true, force: true });
    }
    const written = await readdir(outDir);
    if (written.length < inputs.length) throw new Error(`soffice wrote ${written.join(", ") || "nothing"} for ${inputs.join(", ")}`);
    return written;
  });
}
