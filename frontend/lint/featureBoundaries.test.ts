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
// has none) and a shared layer (ui).
const root = fs.mkdtempSync(path.join(os.tmpdir(), "rivo-boundaries-"));
for (const file of ["crm/index.ts", "crm/hooks/queries.ts", "planning/tasks/index.ts", "planning/tasks/TaskList.tsx", "ui/kit/index.ts", "ui/kit/Button.tsx"]) {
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
    { name: "a shared layer's files", filename: at("crm/hooks/queries.ts"), code: 'import { B } from "../../ui/kit/Button";', options },
    { name: "packages", filename: at("crm/hooks/queries.ts"), code: 'import { useQuery } from "@tanstack/react-query";', options },
    { name: "a shared layer reaching a feature's index", filename: at("ui/kit/Button.tsx"), code: 'import { x } from "../../planning/tasks";', options },
  ],
  invalid: [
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
