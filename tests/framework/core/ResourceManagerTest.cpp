/*
 * Follows named resources through a manager that counts their users and deletes a resource when
 * its last user releases it. Test resources report their own destruction through a counter, so the
 * checks see the moment of deletion and not just a missing name. A resource belongs to the manager
 * once add accepts it and stays with the caller when add refuses it. The manager also keeps a
 * table from names to integers, which has no counting. Both tables need init first, and purge and
 * shutdown empty them whatever the counts are.
 */
#include "framework/core/ResourceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "CoreTestSupport.h"
#include "framework/core/NamedResource.h"

namespace {

// Counts deletions so that the tests see when the manager deletes a resource.
class TrackedResource final : public NamedResource {
public:
    // The counter is borrowed and written to in the destructor, so it has to outlive the resource.
    explicit TrackedResource(int* deletions) : m_deletions(deletions) {}
    ~TrackedResource() override { ++*m_deletions; }

private:
    int* m_deletions;
};

// Gives back another resource of its manager when deleted, as a sprite gives back its texture.
class DependentResource final : public NamedResource {
public:
    DependentResource(ResourceManager* manager, std::string dependency) : m_manager(manager), m_dependency(std::move(dependency)) {}
    // This runs while the manager is deleting the object, so it calls back into the manager in the
    // middle of its own release or purge.
    ~DependentResource() override { m_manager->release(m_dependency.c_str()); }

private:
    ResourceManager* m_manager;
    std::string m_dependency;
};

class ResourceManagerTest : public EngineTest {
protected:
    // Nothing can be added or registered before init, so a failed init ends the test here.
    void SetUp() override { ASSERT_TRUE(m_manager.init()); }

    // The new resource has a count of 0 and no owner until add accepts it. A null name leaves it
    // without any name, while "" is set as a name.
    TrackedResource* make(const char* name) {
        auto* r = heapNew<TrackedResource>(&m_deletions);
        EXPECT_NE(r, nullptr);
        if (r != nullptr && name != nullptr) {
            EXPECT_TRUE(r->setName(name));
        }
        return r;
    }

    // Declared before the manager because members are destroyed in reverse order: a resource
    // deleted along with the manager still finds its counter alive.
    int m_deletions = 0;
    ResourceManager m_manager;
};

// The count goes 0 to 1 with add, to 2 with acquire, back to 1 with release by name and to 0 with
// release by pointer, which deletes the resource. From then on ball points to freed memory and may
// only be looked up by name.
TEST_F(ResourceManagerTest, CountsAcquiresAndDeletesOnTheLastRelease) {
    TrackedResource* ball = make("ball.xft");
    ASSERT_TRUE(m_manager.add(ball));
    EXPECT_EQ(ball->refCount(), 1);
    EXPECT_EQ(m_manager.find("ball.xft"), ball);
    EXPECT_EQ(ball->refCount(), 1) << "find does not count";
    EXPECT_EQ(m_manager.find("Ball.xft"), nullptr) << "names keep their case";
    EXPECT_EQ(m_manager.acquire("ball.xft"), ball);
    EXPECT_EQ(ball->refCount(), 2);
    EXPECT_EQ(m_manager.acquire("none"), nullptr);

    m_manager.release("ball.xft");
    EXPECT_EQ(m_deletions, 0);
    EXPECT_EQ(ball->refCount(), 1);
    m_manager.releaseResource(ball);
    EXPECT_EQ(m_deletions, 1);
    EXPECT_EQ(m_manager.find("ball.xft"), nullptr);
    // Releasing a name that is gone, or a null pointer, does nothing.
    m_manager.release("ball.xft");
    m_manager.releaseResource(nullptr);
    EXPECT_EQ(m_deletions, 1);
}

// Adding is also a way of taking a reference, so two adds need two releases before the resource is
// deleted.
TEST_F(ResourceManagerTest, AddingTheSameResourceAgainCountsItAgain) {
    TrackedResource* net = make("net");
    ASSERT_TRUE(m_manager.add(net));
    ASSERT_TRUE(m_manager.add(net));
    EXPECT_EQ(net->refCount(), 2);
    m_manager.release("net");
    EXPECT_EQ(m_deletions, 0);
    m_manager.release("net");
    EXPECT_EQ(m_deletions, 1);
}

// The refused resource keeps a count of 0 and the first one keeps its count of 1, so a clash
// changes neither. The caller still owns the second and has to delete it.
TEST_F(ResourceManagerTest, AnotherResourceUnderATakenNameIsRefused) {
    TrackedResource* first = make("table");
    TrackedResource* second = make("table");
    ASSERT_TRUE(m_manager.add(first));
    EXPECT_FALSE(m_manager.add(second));
    EXPECT_EQ(m_manager.find("table"), first);
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_EQ(second->refCount(), 0);
    m_manager.release("table");
    EXPECT_EQ(m_deletions, 1) << "the first is deleted, its users were the ones counted";
    heapDelete(second);

    // Without a usable name there is no key to file a resource under; null, missing and empty
    // names are all refused, and ownership stays here.
    TrackedResource* unnamed = make(nullptr);
    TrackedResource* emptyName = make("");
    EXPECT_FALSE(m_manager.add(unnamed));
    EXPECT_FALSE(m_manager.add(emptyName));
    EXPECT_FALSE(m_manager.add(nullptr));
    heapDelete(unnamed);
    heapDelete(emptyName);
}

// addRef and release return the count from before the change: addRef gives 0 and leaves 1, then
// release gives 1 and leaves 0, then 0 and leaves -1. The count is not stopped at zero, and
// reaching zero deletes nothing by itself.
TEST_F(ResourceManagerTest, ReleasingAResourceNoManagerHoldsOnlyLowersItsCount) {
    TrackedResource* loose = make("loose");
    EXPECT_EQ(loose->addRef(), 0);
    EXPECT_EQ(loose->release(), 1);
    EXPECT_EQ(loose->release(), 0);
    EXPECT_EQ(loose->refCount(), -1);
    EXPECT_EQ(m_deletions, 0);
    heapDelete(loose);
}

TEST_F(ResourceManagerTest, PurgeDeletesEvenCountedResourcesAndEmptiesTheIndices) {
    TrackedResource* a = make("a");
    TrackedResource* b = make("b");
    m_manager.add(a);
    m_manager.add(b);
    m_manager.acquire("a");
    ASSERT_TRUE(m_manager.registerIndex("node", 3));
    // Resource "a" has a count of 2 at this point and is deleted all the same, so pointers held by
    // its users are dead after a purge. The manager itself stays initialised.
    m_manager.purge();
    EXPECT_EQ(m_deletions, 2);
    EXPECT_EQ(m_manager.find("a"), nullptr);
    std::int32_t index = -7;
    EXPECT_FALSE(m_manager.lookupIndex("node", index));
    EXPECT_TRUE(m_manager.isInitialised());
}

TEST_F(ResourceManagerTest, PurgeCopesWithDestructorsThatReleaseOtherResources) {
    // The sprite comes just before its texture in the walk, so deleting the sprite removes
    // the very entry the walk would go to next.
    const auto bucketOf = [](const std::string& name) { return StringHashMap<int>::bucketOf(StringKey(name.c_str())); };
    const std::string texture = "ball.xft";
    std::string sprite;
    for (int i = 0; sprite.empty() && i < 1000; ++i) {
        const std::string candidate = "sprite" + std::to_string(i);
        // The bucket has to be strictly lower. In an equal bucket the order of insertion decides,
        // and the texture, which is added first, would then be walked before the sprite.
        if (bucketOf(candidate) < bucketOf(texture)) sprite = candidate;
    }
    ASSERT_FALSE(sprite.empty());
    // The one reference from this add is the one the sprite gives back, so deleting the sprite
    // takes the texture's count to 0.
    TrackedResource* t = make(texture.c_str());
    ASSERT_TRUE(m_manager.add(t));
    auto* s = heapNew<DependentResource>(&m_manager, texture);
    ASSERT_NE(s, nullptr);
    s->setName(sprite.c_str());
    ASSERT_TRUE(m_manager.add(s));
    m_manager.purge();
    // Exactly one: the sprite's destructor already had the texture deleted, and the walk must not
    // delete it a second time. The sprite itself does not count its deletion.
    EXPECT_EQ(m_deletions, 1);
    EXPECT_EQ(m_manager.find(texture.c_str()), nullptr);
    EXPECT_EQ(m_manager.find(sprite.c_str()), nullptr);
}

// Index entries are replaced, not counted: "bone" is registered twice, yet one unregister removes
// it and the second finds nothing to do.
TEST_F(ResourceManagerTest, IndexTable) {
    std::int32_t index = 99;
    EXPECT_FALSE(m_manager.lookupIndex("absent", index));
    EXPECT_EQ(index, 99) << "an absent name leaves the caller's value";
    ASSERT_TRUE(m_manager.registerIndex("bone", 1));
    ASSERT_TRUE(m_manager.registerIndex("bone", 4));
    EXPECT_TRUE(m_manager.lookupIndex("bone", index));
    EXPECT_EQ(index, 4) << "a later registration replaces the earlier";
    EXPECT_FALSE(m_manager.lookupIndex("Bone", index));
    m_manager.unregisterIndex("bone");
    m_manager.unregisterIndex("bone");
    EXPECT_FALSE(m_manager.lookupIndex("bone", index));
    EXPECT_FALSE(m_manager.registerIndex(nullptr, 1));
}

using ResourceManagerLifeTest = EngineTest;

// Before init the manager answers quietly: lookups find nothing, registering fails, and purge
// still reports success.
TEST_F(ResourceManagerLifeTest, InitShutdownAndRefusedTables) {
    int deletions = 0;
    ResourceManager manager;
    EXPECT_FALSE(manager.isInitialised());
    EXPECT_EQ(manager.find("x"), nullptr);
    EXPECT_FALSE(manager.registerIndex("x", 1));
    EXPECT_TRUE(manager.purge());
    {
        // Refuses all heap memory until the end of this block. A failed init must leave the
        // manager uninitialised so that the later one can succeed.
        HeapRoom none(0);
        EXPECT_FALSE(manager.init());
        EXPECT_FALSE(manager.isInitialised());
    }
    ASSERT_TRUE(manager.init());
    auto* r = heapNew<TrackedResource>(&deletions);
    ASSERT_NE(r, nullptr);
    r->setName("kept");
    ASSERT_TRUE(manager.add(r));
    // An unchanged byte count shows that the second init did not build new tables beside or in
    // place of the old ones.
    const std::size_t used = EngineHeap::currentBytes();
    EXPECT_TRUE(manager.init()) << "a second init keeps what is there";
    EXPECT_EQ(EngineHeap::currentBytes(), used);
    EXPECT_EQ(manager.find("kept"), r);
    // Shutdown deletes the resource although it still has a count of 1, and a second shutdown
    // succeeds with nothing left to do.
    EXPECT_TRUE(manager.shutdown());
    EXPECT_EQ(deletions, 1);
    EXPECT_FALSE(manager.isInitialised());
    EXPECT_TRUE(manager.shutdown());
    ASSERT_TRUE(manager.init()) << "a shut-down manager starts again";
}

}  // namespace
