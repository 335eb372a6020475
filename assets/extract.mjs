// Writes each icon named in the list as an SVG file, and copies the font, into the asset folder.
// List lines: "<set>:<icon> [as <name>]"; '#' starts a comment.
import fs from 'node:fs';
import path from 'node:path';

const args = Object.fromEntries(process.argv.slice(2).reduce((acc, v, i, a) => (i % 2 ? acc : [...acc, [v.replace(/^--/, ''), a[i + 1]]]), []));
const sets = new Map();
function loadSet(name) {
  if (!sets.has(name)) {
    const file = path.join(args.modules, '@iconify-json', name, 'icons.json');
    sets.set(name, JSON.parse(fs.readFileSync(file, 'utf8')));
  }
  return sets.get(name);
}
function iconSvg(set, name) {
  let icon = set.icons[name];
  let alias = set.aliases?.[name];
  while (!icon && alias) { icon = set.icons[alias.parent]; alias = set.aliases?.[alias.parent]; }
  if (!icon) return null;
  const w = icon.width ?? set.width ?? 16, h = icon.height ?? set.height ?? 16;
  const left = icon.left ?? 0, top = icon.top ?? 0;
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="${left} ${top} ${w} ${h}" width="${w}" height="${h}">${icon.body}</svg>\n`;
}

const outIcons = path.join(args.out, 'icons');
fs.mkdirSync(outIcons, { recursive: true });
let failed = 0, written = 0;
for (const raw of fs.readFileSync(args.list, 'utf8').split('\n')) {
  const line = raw.replace(/#.*/, '').trim();
  if (!line) continue;
  const m = line.match(/^([\w-]+):([\w-]+)(?:\s+as\s+([\w-]+))?$/);
  if (!m) { console.error(`icons.txt: cannot read line "${line}"`); failed++; continue; }
  const [, setName, icon, as] = m;
  const svg = iconSvg(loadSet(setName), icon);
  if (!svg) { console.error(`icons.txt: no icon "${icon}" in set "${setName}"`); failed++; continue; }
  fs.writeFileSync(path.join(outIcons, `${as ?? icon}.svg`), svg);
  written++;
}
const fontDir = path.join(args.out, 'fonts');
fs.mkdirSync(fontDir, { recursive: true });
fs.copyFileSync(path.join(args.modules, '@fontsource/lilita-one/files/lilita-one-latin-400-normal.woff'), path.join(fontDir, 'LilitaOne.woff'));
console.log(`extract: ${written} icons written`);
process.exit(failed ? 1 : 0);
