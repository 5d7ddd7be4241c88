// The page: the file router over the route files below routes/.
import { createFileRouter, FileRouter, type RouteFiles } from "./app/routing";

const routeFiles = import.meta.glob("../routes/**/*.tsx", { eager: true }) as RouteFiles;
const router = createFileRouter(routeFiles);

export function App() {
  return <FileRouter router={router} />;
}
