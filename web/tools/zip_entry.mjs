// What the page takes of fflate: the zip writer behind "Download all".
export { zipSync } from 'fflate';
