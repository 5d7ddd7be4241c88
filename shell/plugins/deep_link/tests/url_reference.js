// Prints, for each input of the JSON array in the file argv[2], what Node's WHATWG URL makes of
// it: {"href": "..."} or null when it does not parse. One JSON array on stdout.
'use strict';
const fs = require('node:fs');

const inputs = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const results = inputs.map((input) => {
  try {
    return { href: new URL(input).href };
  } catch {
    return null;
  }
});
process.stdout.write(JSON.stringify(results));
