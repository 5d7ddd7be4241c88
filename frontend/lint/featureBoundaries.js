// ESLint rule: another feature is reached only through its index. A feature is the outermost folder
// with an index.ts(x) under one of the feature folders (crm, admin, planning/tasks, …); a file outside
// it may import the folder itself or its index, never a file inside. The component kit, too, is
// reached only through its index (its test helpers under ui/kit/tests aside). And the data layer
// (data/) draws nothing: it imports no screen folder and nothing of ui/ but the table of the page's
// paths.
import fs from "node:fs";
import path from "node:path";

const featureRoots = ["crm", "planning", "capture", "communication", "admin", "kesto"];

function hasIndex(dir) {
  return ["index.ts", "index.tsx"].some((name) => fs.existsSync(path.join(dir, name)));
}

// The feature folder `file` lies in (absolute), or null. `frontend` is the page's root folder.
export function featureOf(frontend, file) {
  const parts = path.relative(frontend, file).split(path.sep);
  if (parts[0] === ".." || !featureRoots.includes(parts[0])) return null;
  for (let depth = 1; depth < parts.length; depth++) {
    const dir = path.join(frontend, ...parts.slice(0, depth));
    if (hasIndex(dir)) return dir;
  }
  return null;
}

// Folders of what the page draws; the data layer stays out of them.
const uiRoots = [...featureRoots, "ui", "auth", "routes"];
const drawsNothing = [path.join("ui", "app", "routing", "appPaths")];

function withoutExtension(file) {
  return file.replace(/\.(tsx?|jsx?)$/, "");
}

export default {
  meta: {
    type: "problem",
    docs: { description: "imports of another feature only through its index" },
    schema: [{ type: "object", properties: { root: { type: "string" } }, additionalProperties: false }],
    messages: {
      deepImport: "\"{{source}}\" reaches into the feature {{feature}}; import it from \"{{index}}\"",
      deepKitImport: "\"{{source}}\" reaches into the component kit; import it from \"{{index}}\"",
      uiInData: "the data layer imports no UI: \"{{source}}\" lies in {{folder}}/",
    },
  },
  create(context) {
    const frontend = context.options[0]?.root ?? context.cwd;
    const file = context.filename;
    const ownFeature = featureOf(frontend, file);

    const inFolder = (target, folder) => {
      const rel = path.relative(path.join(frontend, folder), target);
      return rel !== "" && !rel.startsWith("..") && !path.isAbsolute(rel);
    };
    const inData = inFolder(file, "data");
    const kit = path.join(frontend, "ui", "kit");

    function checkLayers(node, source, target) {
      const rel = path.relative(frontend, withoutExtension(target));
      if (inData && !drawsNothing.includes(rel)) {
        const folder = uiRoots.find((root) => rel === root || inFolder(target, root));
        if (folder) {
          context.report({ node: node.source, messageId: "uiInData", data: { source, folder } });
          return true;
        }
      }
      if (!inFolder(file, path.join("ui", "kit")) && inFolder(target, path.join("ui", "kit")) && !inFolder(target, path.join("ui", "kit", "tests"))) {
        if (withoutExtension(target) === path.join(kit, "index")) return false;
        const index = path.relative(path.dirname(file), kit);
        context.report({ node: node.source, messageId: "deepKitImport", data: { source, index: index.startsWith(".") ? index : `./${index}` } });
        return true;
      }
      return false;
    }

    function check(node) {
      const source = node.source?.value;
      if (typeof source !== "string" || !source.startsWith(".")) return;
      const target = path.resolve(path.dirname(file), source);
      if (checkLayers(node, source, target)) return;
      const feature = featureOf(frontend, hasIndex(target) ? path.join(target, "index.ts") : target);
      if (!feature || feature === ownFeature) return;
      const bare = withoutExtension(target);
      if (bare === feature || bare === path.join(feature, "index")) return;
      const index = path.relative(path.dirname(file), feature) || ".";
      context.report({
        node: node.source,
        messageId: "deepImport",
        data: { source, feature: path.relative(frontend, feature), index: index.startsWith(".") ? index : `./${index}` },
      });
    }

    return { ImportDeclaration: check, ExportNamedDeclaration: check, ExportAllDeclaration: check, ImportExpression: check };
  },
};
