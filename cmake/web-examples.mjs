// The example archives for the page: pacgen's .PAC files copied into the site's examples
// folder, and the same in examples.js for the page's button, which loads it as a script
// (a page opened from the disk may load scripts beside it, but not fetch files).
//   node web-examples.mjs PACGEN_FOLDER SITE_EXAMPLES_FOLDER
import fs from 'node:fs';
import path from 'node:path';

const [from, to] = process.argv.slice(2);
fs.rmSync(to, { recursive: true, force: true });
fs.mkdirSync(to, { recursive: true });
const names = fs.readdirSync(from).filter((n) => n.endsWith('.PAC')).sort();
const entries = names.map((name) => {
  const bytes = fs.readFileSync(path.join(from, name));
  fs.writeFileSync(path.join(to, name), bytes);
  return `  { name: '${name}', base64: '${bytes.toString('base64')}' },`;
});
fs.writeFileSync(path.join(to, 'examples.js'),
  `// pacgen's example archives, made by the build.\nwindow.paclookExamples = [\n${entries.join('\n')}\n];\n`);
