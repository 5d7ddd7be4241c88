import { NotFoundScreen } from "../ui/app/NotFoundScreen";

export default NotFoundScreen;
