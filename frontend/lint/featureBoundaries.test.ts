import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { afterAll, describe, it } from "vitest";
import { RuleTester } from "eslint";
import featureBoundaries from "./featureBoundaries.js";

RuleTester.describe = describe;
RuleTester.it = it;
RuleTester.itOnly = it.only;

// A page folder with two features (crm and planning/tasks, which has an index below a folder that
// has none), the shared ui layer with the kit, and the data layer.
const root = fs.mkdtempSync(path.join(os.tmpdir(), "rivo-boundaries-"));
const files = [
  "crm/index.ts",
  "crm/hooks/queries.ts",
  "planning/tasks/index.ts",
  "planning/tasks/TaskList.tsx",
  "ui/kit/index.ts",
  "ui/kit/Button.tsx",
  "ui/kit/tests/testUtils.tsx",
  "data/hostBridge.ts",
  "ui/app/routing/appPaths.ts",
  "ui/app/routing/index.ts",
  "ui/theme/index.ts",
  "data/client.ts",
  "data/session.tsx",
];
for (const file of files) {
  fs.mkdirSync(path.dirname(path.join(root, file)), { recursive: true });
  fs.writeFileSync(path.join(root, file), "");
}
afterAll(() => fs.rmSync(root, { recursive: true, force: true }));

const at = (file: string) => path.join(root, file);
const options = [{ root }];
const tester = new RuleTester({ languageOptions: { ecmaVersion: 2022, sourceType: "module" } });

tester.run("feature-boundaries", featureBoundaries, {
  valid: [
    { name: "another feature through its folder", filename: at("planning/tasks/TaskList.tsx"), code: 'import { x } from "../../crm";', options },
    { name: "another feature through its index", filename: at("planning/tasks/TaskList.tsx"), code: 'import { x } from "../../crm/index";', options },
    { name: "inside one feature", filename: at("crm/hooks/queries.ts"), code: 'import { x } from "../index"; import { y } from "./keys";', options },
    { name: "a shared layer's files", filename: at("crm/hooks/queries.ts"), code: 'import { useTheme } from "../../ui/theme/index";', options },
    { name: "the kit through its folder", filename: at("crm/hooks/queries.ts"), code: 'import { Button } from "../../ui/kit";', options },
    { name: "the kit through its index", filename: at("ui/theme/index.ts"), code: 'import { Button } from "../kit/index.ts";', options },
    { name: "the kit's own files among themselves", filename: at("ui/kit/index.ts"), code: 'export { Button } from "./Button";', options },
    { name: "the kit's test helpers", filename: at("crm/hooks/queries.ts"), code: 'import { renderWithTheme } from "../../ui/kit/tests/testUtils";', options },
    { name: "the data layer's own files, the host bridge among them", filename: at("data/session.tsx"), code: 'import { client } from "./client"; import { isDesktopShell } from "./hostBridge";', options },
    { name: "the data layer naming a screen by the path table", filename: at("data/session.tsx"), code: 'import { AppPath } from "../ui/app/routing/appPaths";', options },
    { name: "packages", filename: at("crm/hooks/queries.ts"), code: 'import { useQuery } from "@tanstack/react-query";', options },
    { name: "a shared layer reaching a feature's index", filename: at("ui/kit/Button.tsx"), code: 'import { x } from "../../planning/tasks";', options },
  ],
  invalid: [
    ...[
      { name: "a kit component by its file", filename: at("crm/hooks/queries.ts"), code: 'import { Button } from "../../ui/kit/Button";', index: "../../ui/kit" },
      { name: "a kit file from the ui layer", filename: at("ui/theme/index.ts"), code: 'export { Button } from "../kit/Button.tsx";', index: "../kit" },
      { name: "a kit file lazily", filename: at("crm/hooks/queries.ts"), code: 'const b = () => import("../../ui/kit/Button");', index: "../../ui/kit" },
    ].map(({ index, ...test }) => ({ ...test, options, errors: [{ messageId: "deepKitImport", data: { source: /"(.+)"/.exec(test.code)![1], index } }] })),
    ...[
      { name: "the data layer reaching a feature's index", code: 'import { crmKeys } from "../crm";', folder: "crm" },
      { name: "the data layer reaching into a feature", code: 'import { useLeads } from "../crm/hooks/queries";', folder: "crm" },
      { name: "the data layer reaching a folder below a feature root", code: 'import { TaskList } from "../planning/tasks";', folder: "planning" },
      { name: "the data layer reaching the theme", code: 'import { useTheme } from "../ui/theme";', folder: "ui" },
      { name: "the data layer reaching the kit", code: 'import { Button } from "../ui/kit";', folder: "ui" },
      { name: "the data layer reaching the router", code: 'import { goBackOr } from "../ui/app/routing";', folder: "ui" },
      { name: "the data layer re-exporting a screen file", code: 'export * from "../auth/LoginScreen";', folder: "auth" },
    ].map(({ folder, ...test }) => ({
      ...test,
      filename: at("data/session.tsx"),
      options,
      errors: [{ messageId: "uiInData", data: { source: /"(.+)"/.exec(test.code)![1], folder } }],
    })),
    {
      name: "a file inside another feature",
      filename: at("planning/tasks/TaskList.tsx"),
      code: 'import { useLeads } from "../../crm/hooks/queries";',
      options,
      errors: [{ messageId: "deepImport", data: { source: "../../crm/hooks/queries", feature: "crm", index: "../../crm" } }],
    },
    {
      name: "a feature below a folder without index, from a shared layer",
      filename: at("ui/kit/Button.tsx"),
      code: 'export { TaskList } from "../../planning/tasks/TaskList";',
      options,
      errors: [{ messageId: "deepImport" }],
    },
    {
      name: "a lazy import",
      filename: at("crm/hooks/queries.ts"),
      code: 'const screen = () => import("../../planning/tasks/TaskList.tsx");',
      options,
      errors: [{ messageId: "deepImport" }],
    },
  ],
});
