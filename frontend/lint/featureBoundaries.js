// ESLint rule: another feature is reached only through its index. A feature is the outermost folder
// with an index.ts(x) under one of the feature folders (crm, admin, planning/tasks, …); a file outside
// it may import the folder itself or its index, never a file inside.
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
    },
  },
  create(context) {
    const frontend = context.options[0]?.root ?? context.cwd;
    const file = context.filename;
    const ownFeature = featureOf(frontend, file);

    function check(node) {
      const source = node.source?.value;
      if (typeof source !== "string" || !source.startsWith(".")) return;
      const target = path.resolve(path.dirname(file), source);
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
