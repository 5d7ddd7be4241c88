import { IndexRedirect } from "../ui/app/gates/IndexRedirect";

export default IndexRedirect;
