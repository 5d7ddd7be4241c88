// The page's bundle: builds it as the executable embeds it and prints every chunk with its bytes raw
// and Brotli-compressed (quality 11, as the asset table stores them), what opening it loads besides
// the entry ("loads": it and its static imports, Brotli), the route files each chunk holds and the
// entry's largest parts. Then the entry against two measures:
// - the floor: the libraries alone (floor/main.tsx: React DOM, the router, TanStack Query, the
//   backend's client) built the same way, raw bytes against raw bytes (goal: at most 1.1);
// - the entry script in the asset table of the configuration, 4,596,553 bytes raw and 665,654 of
//   Brotli: raw against raw and Brotli against Brotli (shown, no goal).
// Sizes do not vary from build to build: each figure is one build's (one round, min = max).
//   node bench/bundle/report.mjs
import { copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { brotliCompressSync, constants } from "node:zlib";
import { figure, printLoad } from "../lib/figures.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const frontend = resolve(here, "../../frontend");
/** Bytes of the entry script in the configuration's asset table, raw and Brotli. */
const TABLE_ENTRY_RAW = 4_596_553;
const TABLE_ENTRY_BROTLI = 665_654;
const FLOOR_GOAL = 1.1;
const { build } = await import(join(frontend, "node_modules/vite/dist/node/index.js"));

/** Where a module's code comes from: an npm package or a top folder of the page. */
function originOf(id) {
  const clean = id.replace(/^\0/, "").replace(/\?.*$/, "");
  const inPackages = clean.lastIndexOf("/node_modules/");
  if (inPackages >= 0) {
    const parts = clean.slice(inPackages + "/node_modules/".length).split("/");
    return parts[0].startsWith("@") ? `${parts[0]}/${parts[1]}` : parts[0];
  }
  const path = relative(frontend, clean);
  return path.startsWith("..") ? clean : path.split("/").slice(0, 2).join("/");
}

const chunks = [];
const collect = {
  name: "rivo-bundle-report",
  generateBundle(_options, bundle) {
    for (const item of Object.values(bundle)) {
      if (item.type !== "chunk") continue;
      const parts = new Map();
      for (const [id, module] of Object.entries(item.modules)) {
        parts.set(originOf(id), (parts.get(originOf(id)) ?? 0) + module.renderedLength);
      }
      const routes = Object.keys(item.modules)
        .filter((id) => id.includes("/routes/"))
        .map((id) => id.slice(id.lastIndexOf("/routes/") + "/routes/".length));
      chunks.push({ file: item.fileName, isEntry: item.isEntry, imports: item.imports, routes, parts });
    }
  },
};

const brotli = (bytes) =>
  brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } }).length;

/** Builds the page at `root` with the page's configuration into `outDir`. */
async function buildPage(root, outDir, plugins = []) {
  await build({
    configFile: join(frontend, "vite.config.ts"),
    root,
    publicDir: root === frontend ? undefined : false,
    logLevel: "warn",
    build: { outDir, emptyOutDir: true, reportCompressedSize: false, chunkSizeWarningLimit: 10_000 },
    plugins,
  });
}

/** Raw bytes of the floor's entry. Its files are built from a folder inside frontend/ so they find the page's packages. */
async function floorEntryBytes() {
  const source = mkdtempSync(join(frontend, ".bundle-floor-"));
  const outDir = mkdtempSync(join(tmpdir(), "rivo-bundle-floor-"));
  try {
    for (const file of ["index.html", "main.tsx"]) copyFileSync(join(here, "floor", file), join(source, file));
    await buildPage(source, outDir);
    const scripts = readdirSync(join(outDir, "static/js")).filter((file) => file.startsWith("entry-"));
    if (scripts.length !== 1) throw new Error(`the floor built ${scripts.length} entry scripts`);
    return readFileSync(join(outDir, "static/js", scripts[0])).length;
  } finally {
    rmSync(source, { recursive: true, force: true });
    rmSync(outDir, { recursive: true, force: true });
  }
}

const outDir = mkdtempSync(join(tmpdir(), "rivo-bundle-"));
try {
  await buildPage(frontend, outDir, [collect]);
  const rows = chunks.map((chunk) => {
    const bytes = readFileSync(join(outDir, chunk.file));
    return { ...chunk, raw: bytes.length, compressed: brotli(bytes) };
  });
  rows.sort((a, b) => Number(b.isEntry) - Number(a.isEntry) || b.raw - a.raw);
  // What opening a chunk costs besides the entry, which is loaded already: the chunk and every chunk
  // it imports statically, however deep, each once (brotli bytes, as the asset table serves them).
  const byFile = new Map(rows.map((row) => [row.file, row]));
  const loadedWith = (row) => {
    const seen = new Set();
    const visit = (file) => {
      const chunk = byFile.get(file);
      if (!chunk || chunk.isEntry || seen.has(file)) return;
      seen.add(file);
      for (const imported of chunk.imports) visit(imported);
    };
    visit(row.file);
    return [...seen].reduce((sum, file) => sum + byFile.get(file).compressed, 0);
  };
  const fmt = (n) => n.toLocaleString("en-US").padStart(9);
  console.log(`${"chunk".padEnd(46)} ${"raw".padStart(9)} ${"brotli".padStart(9)} ${"loads".padStart(9)}  route files`);
  for (const row of rows) {
    const loads = row.isEntry ? "" : fmt(loadedWith(row));
    console.log(`${row.file.replace(/^static\/js\//, "").padEnd(46)} ${fmt(row.raw)} ${fmt(row.compressed)} ${loads.padStart(9)}  ${row.routes.join(", ")}`);
  }
  const entry = rows.find((row) => row.isEntry);
  const total = rows.reduce((sum, row) => ({ raw: sum.raw + row.raw, compressed: sum.compressed + row.compressed }), { raw: 0, compressed: 0 });
  console.log(`${"all chunks".padEnd(46)} ${fmt(total.raw)} ${fmt(total.compressed)}`);
  console.log("\nthe entry's largest parts (bytes before minification's last pass):");
  for (const [origin, size] of [...entry.parts].sort((a, b) => b[1] - a[1]).slice(0, 12)) {
    console.log(`  ${origin.padEnd(44)} ${fmt(size)}`);
  }
  const html = readFileSync(join(outDir, "index.html"), "utf8");
  const loaded = [...html.matchAll(/<script\b[^>]*\bsrc="([^"]+)"/g)].map((m) => m[1]);
  console.log(`\nindex.html loads: ${loaded.join(", ")}; the entry imports up front: ${entry.imports.length ? entry.imports.join(", ") : "nothing"}`);
  const floor = await floorEntryBytes();
  console.log(
    `entry / floor, raw: ${(entry.raw / floor).toFixed(3)} (${entry.raw.toLocaleString("en-US")} / ${floor.toLocaleString("en-US")}, ` +
      `the libraries alone in a minimal entry; goal at most ${FLOOR_GOAL})`,
  );
  const fraction = (ours, theirs) => `${(ours / theirs).toFixed(3)} (${ours.toLocaleString("en-US")} / ${theirs.toLocaleString("en-US")})`;
  console.log(`entry / the asset table's entry script: raw ${fraction(entry.raw, TABLE_ENTRY_RAW)}, Brotli ${fraction(entry.compressed, TABLE_ENTRY_BROTLI)}`);
  figure("bundle_entry/floor", [entry.raw / floor], FLOOR_GOAL);
  figure("bundle_entry_raw/asset_table", [entry.raw / TABLE_ENTRY_RAW]);
  figure("bundle_entry_brotli/asset_table", [entry.compressed / TABLE_ENTRY_BROTLI]);
  printLoad();
} finally {
  rmSync(outDir, { recursive: true, force: true });
}
