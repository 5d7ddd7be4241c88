// The page's lint gate (scripts/lint): the rules of hooks, TanStack Query's rules and the boundaries
// between features. Type checking itself is tsc's job (npm run typecheck).
import tseslint from "typescript-eslint";
import reactHooks from "eslint-plugin-react-hooks";
import pluginQuery from "@tanstack/eslint-plugin-query";
import featureBoundaries from "./lint/featureBoundaries.js";

export default tseslint.config(
  { ignores: ["node_modules/**", "dist/**"] },
  ...pluginQuery.configs["flat/recommended"],
  {
    files: ["**/*.{ts,tsx}"],
    languageOptions: { parser: tseslint.parser },
    linterOptions: { reportUnusedDisableDirectives: "error" },
    plugins: {
      "react-hooks": reactHooks,
      rivo: { rules: { "feature-boundaries": featureBoundaries } },
    },
    rules: {
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "error",
      "rivo/feature-boundaries": ["error", { root: import.meta.dirname }],
    },
  },
  // Route files mount each screen by its file so that it loads as a chunk of its own. (The system
  // tests in ../e2e/ drive a feature's parts directly; their own config leaves this rule out.)
  { files: ["routes/**"], rules: { "rivo/feature-boundaries": "off" } },
);
