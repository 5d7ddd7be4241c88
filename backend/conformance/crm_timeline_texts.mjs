// The page's own wording of timeline entries (describeActivity and the labels it uses), built from
// frontend/crm/vocabulary with the frontend's esbuild, so that the texts the CRM functions store
// are checked in the German form the page shows.
import { createRequire } from 'node:module';

const require = createRequire(new URL('../../frontend/package.json', import.meta.url));
const { build } = require('esbuild');

const vocabulary = new URL('../../frontend/crm/vocabulary/', import.meta.url).pathname;
const bundle = await build({
  stdin: {
    contents: "export { describeActivity } from './describeActivity';\n"
      + "export { leadStatusLabels, stageLabels } from './labels';\n",
    resolveDir: vocabulary,
    loader: 'ts',
  },
  bundle: true,
  format: 'esm',
  platform: 'neutral',
  write: false,
  logLevel: 'silent',
});
const source = bundle.outputFiles[0].text;

export const { describeActivity, leadStatusLabels, stageLabels } =
  await import(`data:text/javascript;base64,${Buffer.from(source).toString('base64')}`);
