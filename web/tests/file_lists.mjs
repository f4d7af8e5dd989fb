// The include files of each project as the build lists them (cadrimo-calc --list --json), so
// that the tests spell no family's files themselves.
import { spawnSync } from 'node:child_process';
import { calcPath } from './browser.mjs';

const listed = spawnSync(calcPath, ['--list', '--json'], { encoding: 'utf8' });
if (listed.status !== 0) {
    throw new Error(`cadrimo-calc --list --json failed: ${listed.stderr}`);
}
const projects = JSON.parse(listed.stdout).projects;

// The files a run of `project` writes when all its bands are solved, in the order it writes them.
export function filesOf(project) {
    return projects[project].files;
}
