// Every path of the table names a route file, so a screen renamed on disk cannot leave a link behind.
import fs from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { AppPath, RecordPath, sectionPath } from "../routing/appPaths";

const routes = path.resolve(import.meta.dirname, "../../../routes");
const routeFileOf = (route: string) =>
  [`${route}.tsx`, `${route}/index.tsx`].map((file) => path.join(routes, file)).find((file) => fs.existsSync(file));

describe("the page's paths", () => {
  it.each(Object.entries(AppPath))("%s names a route file", (_name, route) => {
    expect(routeFileOf(route)).toBeDefined();
  });

  it.each(Object.entries(RecordPath))("%s names a record's route file", (_name, build) => {
    expect(routeFileOf(build("[id]"))).toBeDefined();
  });

  it.each(["home", "kalender", "aufgaben", "crm", "mehr"])("the section %s names a route file", (section) => {
    expect(routeFileOf(sectionPath(section))).toBeDefined();
  });
});
