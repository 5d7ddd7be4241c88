// The CSV import and export against LibreOffice Calc (suite 22-spreadsheet): every
// spreadsheet/*.spreadsheet.ts file, in Node, without a stand-in or a browser.
import { defineConfig } from "vitest/config";

export default defineConfig({
  root: __dirname,
  test: {
    environment: "node",
    include: ["**/*.spreadsheet.ts"],
    // The exports' dates are Berlin's, as in the page's unit tests.
    env: { TZ: "Europe/Berlin" },
    // soffice starts slowly on a loaded machine: a hang guard, not a speed check.
    testTimeout: 120_000,
    hookTimeout: 300_000,
  },
});
